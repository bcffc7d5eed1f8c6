#include "PlumLoft/ui-kit/settings_section_view.h"

#include <gtest/gtest.h>

#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/foundation/manual_run_loop.h"

namespace plumloft {
namespace {

using namespace viewkit;
using viewkit::testing::HeadlessHost;

TEST(SettingsSectionViewTest, OnlyAMinimisableCardTogglesItsContentFromTheHeader) {
    plumloft::testing::registerScreenResources();
    ManualRunLoop loop;
    struct Case {
        const char* name;
        std::function<View(View)> make;
        bool showsAtFirst;
        bool toggles;
    };
    const Case cases[] = {
        {"fixed", [](View c) { return SettingsSectionView(QStringLiteral("Title"), c, false, false); }, true, false},
        {"collapsed", [](View c) { return SettingsSectionView(QStringLiteral("Title"), c, true, false); }, false, true},
        {"expanded", [](View c) { return SettingsSectionView(QStringLiteral("Title"), c, true, true); }, true, true},
        {"report", [](View c) { return ReportBugSectionView(QStringLiteral("Title"), c, true, false); }, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host([&c] { return c.make(Text(QStringLiteral("Body"))); }, QSizeF(320, 200));
        EXPECT_EQ(bool(host.findText(QStringLiteral("Body"))), c.showsAtFirst);
        const auto header = host.findLabel(QStringLiteral("Title"));
        EXPECT_EQ(bool(header.accessibilityTraits() & traits::selected), c.toggles && c.showsAtFirst);
        host.findText(QStringLiteral("Title")).tap();
        host.advance(0.3);
        EXPECT_EQ(bool(host.findText(QStringLiteral("Body"))), c.showsAtFirst != c.toggles);
        host.findText(QStringLiteral("Title")).tap();
        host.advance(0.3);
        EXPECT_EQ(bool(host.findText(QStringLiteral("Body"))), c.showsAtFirst) << "a second press undoes the first";
    }
}

}  // namespace
}  // namespace plumloft
