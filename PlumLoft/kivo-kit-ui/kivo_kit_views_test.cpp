#include <gtest/gtest.h>

#include "PlumLoft/kivo-kit-ui/kivo_kit_gallery.h"
#include "PlumLoft/kivo-kit-ui/kivo_menu_button.h"
#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "viewkit/controls.h"

namespace plumloft {
namespace {

using namespace viewkit;
using viewkit::testing::HeadlessHost;
using viewkit::testing::Query;

class KivoKitViewsTest : public ::testing::Test {
protected:
    KivoKitViewsTest() { plumloft::testing::registerScreenResources(); }
    static EnvironmentValues dark() { return plumloft::testing::appEnvironment(ColorScheme::Dark); }
};

// Rows of a given total height.
View rows(double height) {
    return Color::white(1, 0.1).frame({.height = height, .maxWidth = kInfinity});
}

TEST_F(KivoKitViewsTest, TheScrollContainerShrinksToShortContentAndScrollsLongContent) {
    EXPECT_EQ(KivoSheetScroll::heightFor(560, std::nullopt), 560) << "before the first measurement";
    struct Case {
        double content;
        double height;
    };
    for (const Case c : {Case{200, 200}, Case{900, 560}}) {
        HeadlessHost host(
            [&] {
                return VStack({Make<KivoSheetScroll>(560, rows(c.content).id(QStringLiteral("rows"))), Spacer()});
            },
            QSizeF(300, 800), plumloft::testing::appEnvironment());
        host.update();
        EXPECT_EQ(host.find(Query::component<KivoSheetScroll>()).frame().height(), c.height) << c.content;
    }
}

TEST_F(KivoKitViewsTest, EscapeClosesAndReturnIsDone) {
    for (const bool footer : {true, false}) {
        int closed = 0;
        int done = 0;
        HeadlessHost host(
            [&] {
                return KivoSheetFrame(400, {KivoSheetHeader(QStringLiteral("Members"), [&] { ++closed; }), rows(80),
                                            footer ? KivoSheetDoneFooter([&] { ++done; }) : KivoSheetDoneRow([&] { ++done; })});
            },
            QSizeF(400, 400), dark());
        EXPECT_TRUE(host.pressKey(Key::Escape));
        EXPECT_TRUE(host.pressKey(Key::Return));
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(done, 1) << (footer ? "footer" : "row");
        EXPECT_TRUE(host.findLabel(QStringLiteral("Close")).exists());
        EXPECT_TRUE(host.find(Query::text(QStringLiteral("Members"))).accessibilityTraits() & traits::header);
    }
}

TEST_F(KivoKitViewsTest, TheSheetChromeLooksAsDesigned) {
    HeadlessHost host([] { return kivoSheetChromeSample(); }, QSizeF(400, 480), dark());
    plumloft::testing::expectMatchesGolden(host, __FILE__, QStringLiteral("kivo_sheet_chrome"));
}

TEST_F(KivoKitViewsTest, MenuEntriesFollowTheirActionsAndStates) {
    std::vector<QString> ran;
    int openings = 0;
    bool paused = false;
    const auto items = [&] {
        ++openings;
        return std::vector<KivoMenuItem>{
            {paused ? QStringLiteral("Resume") : QStringLiteral("Pause"), DSIcon::clock, paused, true, false,
             [&] { ran.push_back(QStringLiteral("toggle")); }},
            {QStringLiteral("Same"), std::nullopt, std::nullopt, true, false, [&] { ran.push_back(QStringLiteral("first")); }},
            {QStringLiteral("No action"), std::nullopt, std::nullopt, true, false, {}},
            {QStringLiteral("Same"), std::nullopt, std::nullopt, true, false, [&] { ran.push_back(QStringLiteral("second")); }},
            {QStringLiteral("Off"), std::nullopt, std::nullopt, false, false, [&] { ran.push_back(QStringLiteral("off")); }},
            {QStringLiteral("Leave kivo"), std::nullopt, std::nullopt, true, true,
             [&] { ran.push_back(QStringLiteral("leave")); }},
            {QStringLiteral("Forget kivo"), std::nullopt, std::nullopt, false, true,
             [&] { ran.push_back(QStringLiteral("forget")); }},
        };
    };
    HeadlessHost host([&] { return KivoMenuButton(KivoMenuButtonStyle::circle, QStringLiteral("Kivo actions"), items); },
                      QSizeF(200, 200), dark());
    const auto button = host.findLabel(QStringLiteral("Kivo actions"));
    ASSERT_TRUE(button.exists());
    EXPECT_EQ(button.frame().size(), QSizeF(32, 32));
    EXPECT_EQ(openings, 0) << "entries are built when the menu opens";

    ASSERT_TRUE(button.openMenu());
    const auto menu = host.menu();
    ASSERT_TRUE(menu.has_value());
    EXPECT_EQ(menu->titles, (QStringList{"Pause", "Same", "No action", "Same", "Off", "Leave kivo", "Forget kivo"}));
    EXPECT_EQ(menu->disabled, (QStringList{"No action", "Off", "Forget kivo"}));
    EXPECT_EQ(menu->destructive, QStringList{"Leave kivo"}) << "a disabled destructive entry keeps the plain colour";
    EXPECT_TRUE(menu->checked.isEmpty()) << "an off state shows no mark";
    EXPECT_EQ(menu->images, (QStringList{dsicon::imageName(DSIcon::clock), {}, {}, {}, {}, {}, {}}));
    EXPECT_TRUE(ran.empty());
    // The second of two entries with one title runs its own action.
    ASSERT_TRUE(host.chooseMenuItemAt({3}));
    EXPECT_EQ(ran, std::vector<QString>{QStringLiteral("second")});

    paused = true;
    ASSERT_TRUE(button.openMenu());
    EXPECT_EQ(host.menu()->titles.first(), QStringLiteral("Resume")) << "built afresh at each opening";
    EXPECT_EQ(host.menu()->checked, QStringList{"Resume"});
    ASSERT_TRUE(host.chooseMenuItem(QStringLiteral("Resume")));
    host.update();
    EXPECT_EQ(ran.back(), QStringLiteral("toggle"));
}

TEST_F(KivoKitViewsTest, TheMenuButtonsLookAsDesigned) {
    HeadlessHost host([] { return kivoMenuButtonsSample(); }, QSizeF(160, 64), dark());
    plumloft::testing::expectMatchesGolden(host, __FILE__, QStringLiteral("kivo_menu_buttons"), 2.0);
}

// A screen reader names every control of the kit's samples: icon buttons carry labels of their own.
TEST_F(KivoKitViewsTest, EveryControlHasAName) {
    for (const GalleryEntry& entry : kivoKitGalleryEntries()) {
        HeadlessHost host(entry.make, QSizeF(800, 900), dark());
        host.advance(3);
        const QStringList nameless = plumloft::testing::namelessControls(host);
        EXPECT_TRUE(nameless.isEmpty()) << entry.title.toStdString() << ": " << nameless.join(QStringLiteral("; ")).toStdString();
    }
}

}  // namespace
}  // namespace plumloft
