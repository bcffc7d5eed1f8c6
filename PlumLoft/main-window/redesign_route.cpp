#include "PlumLoft/main-window/redesign_route.h"

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

std::optional<RedesignRoute>& pendingShellRoute() {
    static std::optional<RedesignRoute> route;
    return route;
}

bool& onboardingOnScreen() {
    static bool onScreen = false;
    return onScreen;
}

void openShellRoute(const RedesignRoute& route, const std::function<void()>& openMainWindow) {
    pendingShellRoute() = route;
    if (openMainWindow) {
        openMainWindow();
    }
    RunLoop::main().post([] { NotificationCenter::defaultCenter().post(QString::fromLatin1(kShellOpenRequestedNotification)); });
}

}  // namespace plumloft
