#pragma once

#include <QDBusConnection>
#include <QString>

class QDBusServiceWatcher;
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/foundation/liveness.h"
#include "platform/notifications/calendar_trigger_scheduler.h"
#include "platform/notifications/user_notification_center.h"

namespace plumloft {

// Notifications through the desktop's notification server ("org.freedesktop.Notifications" on the session
// bus), calendar triggers through our own scheduler. Each notification shows the application's name as its
// summary and the request's body; a later notification with the same identifier replaces the shown one. When no
// server answers, adds complete with an error and authorization is refused; nothing blocks or crashes. The
// centre is available while some connection owns the server's name on the bus: asked once, without waiting, and
// then followed as the owner comes and goes. Nothing reaches the bus before the centre starts: what is asked before
// then waits for the start.
class DbusUserNotificationCenter final : public UserNotificationCenter {
public:
    using Connect = std::function<QDBusConnection()>;
    // Reaches the bus through `connect` (the session bus in the application) when it starts.
    explicit DbusUserNotificationCenter(Connect connect = &QDBusConnection::sessionBus,
                                        QString applicationName = QStringLiteral("PlumLoft"));
    // Started at once on `bus`: tests hand a private bus.
    explicit DbusUserNotificationCenter(QDBusConnection bus, QString applicationName = QStringLiteral("PlumLoft"));
    ~DbusUserNotificationCenter() override;

    void start() override;

    void requestAuthorization(AuthorizationCompletion completion) override;
    void add(UserNotificationRequest request, Completion completion = {}) override;
    void removePendingRequests(const QStringList& identifiers) override;
    std::vector<UserNotificationRequest> pendingRequests() const override;

private:
    void show(const UserNotificationRequest& request, Completion completion);
    void noteServer(bool running);

    Connect connect_;
    bool started_ = false;
    // Requests and questions made before the start: the application starts the centre once its first window shows,
    // and nothing before then may wait for another program.
    std::vector<std::function<void()>> untilStarted_;
    // Not connected until the centre starts.
    QDBusConnection bus_{QString()};
    QString applicationName_;
    CalendarTriggerScheduler scheduler_;
    // The server's id of the last notification shown for an identifier, so that it is replaced, not repeated.
    std::map<QString, uint> shownIds_;
    std::unique_ptr<QDBusServiceWatcher> serverWatcher_;
    LivenessToken liveness_;
};

}  // namespace plumloft
