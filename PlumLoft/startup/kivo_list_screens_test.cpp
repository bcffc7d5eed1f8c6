#include "PlumLoft/startup/kivo_list_screens.h"

#include <gtest/gtest.h>

#include "PlumLoft/startup/testing/startup_fakes.h"
#include "PlumLoft/startup/window_manager.h"

namespace plumloft {
namespace {

// The pairing sheet fits the main window as it is when the sheet comes up, within its own bounds.
TEST(KivoPairingSheetHeightTest, FollowsTheMainWindowsHeight) {
    WindowManager::shared().forgetAll();
    EXPECT_EQ(kivoPairingSheetHeight(), 700) << "no main window";

    auto window = std::make_shared<testing::FakeAppWindow>(QString::fromLatin1(WindowManager::kSettings));
    WindowManager::shared().registerWindow(QString::fromLatin1(WindowManager::kSettings), window);
    const struct {
        std::optional<double> content;
        double sheet;
    } cases[] = {{760, 700}, {600, 552}, {500, 480}, {std::nullopt, 700}};
    for (const auto& c : cases) {
        window->height = c.content;
        EXPECT_EQ(kivoPairingSheetHeight(), c.sheet) << c.content.value_or(-1);
    }
    WindowManager::shared().forgetAll();
}

}  // namespace
}  // namespace plumloft
