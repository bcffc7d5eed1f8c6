#pragma once

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace plumloft {

// The page of the main window.
struct RedesignRoute {
    enum class Kind { websites, group, kivo, kivoSettings, dailyGoal };

    Kind kind = Kind::websites;
    // For `group`.
    QUuid groupId;
    // For `kivoSettings`.
    QString kivoId;

    static RedesignRoute websites() { return {}; }
    static RedesignRoute group(const QUuid& id) { return {Kind::group, id, {}}; }
    static RedesignRoute kivo() { return {Kind::kivo, {}, {}}; }
    static RedesignRoute kivoSettings(const QString& id) { return {Kind::kivoSettings, {}, id}; }
    static RedesignRoute dailyGoal() { return {Kind::dailyGoal, {}, {}}; }

    bool operator==(const RedesignRoute&) const = default;
};

// Posted (no object, no user info) by openShellRoute once the main window was asked to open.
inline constexpr char kShellOpenRequestedNotification[] = "ShellOpenRequested";

// The route asked for from outside the main window and not yet taken; a later request overwrites it. Main thread.
std::optional<RedesignRoute>& pendingShellRoute();
// The first run or the launch-at-login prompt fills the main window; prompts of the application stay away.
bool& onboardingOnScreen();

// The one entry for other parts of the application that want the main window on a page: stores the route,
// opens the main window through `openMainWindow` (which queues its window work), and on the next turn of the
// main loop posts "ShellOpenRequested" so that an existing root takes the route.
void openShellRoute(const RedesignRoute& route, const std::function<void()>& openMainWindow);

}  // namespace plumloft
