// The real `plumloft` on a private X11 desktop at twice the scale, as on a small high-density screen: the main
// window, designed for a larger screen, opens inside the screen with its title strip and sidebar on it.
#include <gtest/gtest.h>

#include "platform/foundation/defaults.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::Window;

// Xvfb's screen, in device pixels.
const QRect kScreen(0, 0, 1280, 800);

class ScaledWindowsDesktopTest : public testing::DesktopTest {
protected:
    void SetUp() override {
        Defaults& shared = sharedDefaults();
        testing::seedReturningUser(shared);
        ASSERT_TRUE(shared.synchronize());
        desktop().setEnvironment(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
        DesktopTest::SetUp();
    }
};

TEST_F(ScaledWindowsDesktopTest, AtTwiceTheScaleTheMainWindowOpensInsideTheScreen) {
    ASSERT_TRUE(desktop().startApplication()) << "the tray item never ticked";
    const auto main = desktop().waitForWindow([](const Window& w) { return w.name == QLatin1String("PlumLoft"); });
    ASSERT_TRUE(main) << "no main window\n" << desktop().windowList().toStdString();
    desktop().keep(desktop().stillScreen(), QStringLiteral("main_window_at_2x"));
    EXPECT_TRUE(kScreen.contains(main->frame)) << "the main window runs off the screen: " << desktop().windowList().toStdString();
}

}  // namespace
}  // namespace plumloft
