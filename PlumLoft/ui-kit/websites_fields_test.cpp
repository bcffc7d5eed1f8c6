#include "PlumLoft/ui-kit/websites_fields.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "PlumLoft/ui-kit/websites_pickers.h"
#include "viewkit/layout.h"

namespace plumloft {
namespace {

using namespace viewkit;
using viewkit::testing::HeadlessHost;
using viewkit::testing::Node;

TEST(WebsitesNumberFieldTest, ClickingIntoTheFieldKeepsItsNumberUntilTheUserTypes) {
    plumloft::testing::registerScreenResources();
    int opens = 60;
    int minutes = 5;
    const auto bound = [](int& value) { return Binding<int>([&value] { return value; }, [&value](int v) { value = v; }); };
    HeadlessHost host(
        [&] {
            return VStack({WebsitesNumberField(QStringLiteral("Custom"), bound(opens), 1, 998, QStringLiteral("opens")),
                           WebsitesNumberField(QStringLiteral("Unlock"), bound(minutes), 0, 600, QStringLiteral("minutes"))});
        },
        QSizeF(400, 120));
    const auto text = [&host](const char* label) { return host.findLabel(QString::fromLatin1(label)).text(); };
    ASSERT_TRUE(host.findLabel(QStringLiteral("Custom opens")).exists());
    EXPECT_EQ(text("Custom opens"), QStringLiteral("60"));

    host.findLabel(QStringLiteral("Custom opens")).tap();
    ASSERT_TRUE(host.findLabel(QStringLiteral("Custom opens")).isFocused());
    EXPECT_EQ(text("Custom opens"), QStringLiteral("60")) << "focus alone changes nothing";
    EXPECT_EQ(opens, 60);

    host.typeText(QStringLiteral("5"));
    EXPECT_EQ(text("Custom opens"), QStringLiteral("605"));
    EXPECT_EQ(opens, 605);
    host.pressKey(Key::Return);
    EXPECT_EQ(text("Custom opens"), QStringLiteral("605"));

    host.typeText(QStringLiteral("0"));
    EXPECT_EQ(opens, 998) << "clamped into the range";
    EXPECT_EQ(text("Custom opens"), QStringLiteral("6050")) << "the typed number stays while the user types";
    host.findLabel(QStringLiteral("Unlock minutes")).tap();
    EXPECT_EQ(text("Unlock minutes"), QStringLiteral("5"));
    EXPECT_EQ(text("Custom opens"), QStringLiteral("998")) << "shows the kept value on leaving";
}

// A menu of a picker row shows each of its choices whole: the spacer beside a label must not take its room.
TEST(WebsitesOptionListTest, EveryChoiceOfTheGroupPickersIsShownWhole) {
    plumloft::testing::registerScreenResources();
    const std::vector<std::pair<const char*, std::vector<WebsitesOption>>> lists = {
        {"daily opens", GroupSettingOptions::dailyOpenOptions()},
        {"unlock time", GroupSettingOptions::unlockTimeOptions()},
        {"pause time", GroupSettingOptions::pauseTimeOptions()},
        {"passwords", GroupSettingOptions::passwordOptions()},
        {"breathing time", GroupSettingOptions::breathingTimeOptions()},
    };
    for (const auto& [name, options] : lists) {
        HeadlessHost menu([options = options] { return WebsitesOptionList(options, 0, [](int) {}); }, QSizeF(220, 340));
        for (const WebsitesOption& option : options) {
            HeadlessHost alone([&] { return Text(option.label).font(DSFont::regular14()).fixedSize(); }, QSizeF(400, 40));
            const Node shown = menu.findText(option.label);
            ASSERT_TRUE(shown.exists()) << name << ": " << option.label.toStdString();
            EXPECT_GE(shown.frame().width() + 0.5, alone.findText(option.label).frame().width())
                << name << ": \"" << option.label.toStdString() << "\" is cut short";
        }
    }
}

}  // namespace
}  // namespace plumloft
