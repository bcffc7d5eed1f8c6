#include "PlumLoft/ui-kit/websites_fields.h"

#include <gtest/gtest.h>

#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "viewkit/layout.h"

namespace plumloft {
namespace {

using namespace viewkit;
using viewkit::testing::HeadlessHost;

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

}  // namespace
}  // namespace plumloft
