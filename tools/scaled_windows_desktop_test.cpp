// The real `plumloft` on a private X11 desktop at twice the scale, as on a small high-density screen: the main
// window, designed for a larger screen, opens inside the screen with its title strip and sidebar on it, and so
// does the sheet a first start puts over it.
#include <gtest/gtest.h>

#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/testing/rules.h"
#include "platform/foundation/defaults.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::Window;

// Xvfb's screen, in device pixels.
const QRect kScreen(0, 0, 1280, 800);

// Whether the profile is a returning user's (the main window alone) or a first start's (a sheet over it).
class ScaledWindowsDesktopTest : public testing::DesktopTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        Defaults& shared = sharedDefaults();
        if (GetParam()) {
            testing::seedReturningUser(shared);
        } else {
            GroupListDocument::save(shared,
                                    {plumloft::testing::group(QStringLiteral("Focus"),
                                                              {plumloft::testing::contains(QStringLiteral("news.example"))})});
        }
        ASSERT_TRUE(shared.synchronize());
        desktop().setEnvironment(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        DesktopTest::SetUp();
    }
};

TEST_P(ScaledWindowsDesktopTest, AtTwiceTheScaleEveryWindowOpensInsideTheScreen) {
    ASSERT_TRUE(desktop().startApplication()) << "the tray item never ticked";
    const size_t expected = GetParam() ? 1 : 2;  // the main window, and the first start's sheet over it
    const auto large = [&] {
        std::vector<Window> windows = desktop().windows();
        std::erase_if(windows, [](const Window& w) { return w.frame.width() < 200; });  // the tray icon
        return windows;
    };
    ASSERT_TRUE(testing::eventually([&] { return large().size() >= expected; })) << "not every window came\n"
                                                                                 << desktop().windowList().toStdString();
    desktop().keep(desktop().stillScreen(),
                   GetParam() ? QStringLiteral("main_window_at_2x") : QStringLiteral("first_sheet_at_2x"));
    for (const Window& window : large()) {
        EXPECT_TRUE(kScreen.contains(window.frame)) << "window " << window.id << " runs off the screen\n"
                                                    << desktop().windowList().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, ScaledWindowsDesktopTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& info) {
    return info.param ? std::string("ReturningUser") : std::string("FirstStart");
});

}  // namespace
}  // namespace plumloft
