#include "platform/notifications/user_notification_center_dbus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QVariantMap>
#include <atomic>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
// The freedesktop sound theme's name for an ordinary alert.
const QString kDefaultSoundName = QStringLiteral("message-new-instant");
// -1 lets the server choose how long the notification stays.
constexpr int kServerDefaultTimeout = -1;
constexpr int kCallTimeoutMilliseconds = 5000;

QString errorText(const QDBusError& error) {
    return error.message().isEmpty() ? error.name() : error.message();
}

// Hands a pending call's reply to `handle` on the main run loop, unless the owner is gone by then.
template <typename Handler>
void whenFinished(const QDBusPendingCall& call, LivenessToken::Watch alive, Handler handle) {
    auto* watcher = new QDBusPendingCallWatcher(call);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [watcher, alive, handle = std::move(handle)]() mutable {
                         watcher->deleteLater();
                         if (alive) {
                             handle(*watcher);
                         }
                     });
}

}  // namespace

DbusUserNotificationCenter::DbusUserNotificationCenter(Connect connect, QString applicationName)
    : connect_(std::move(connect)),
      applicationName_(std::move(applicationName)),
      scheduler_([this](const UserNotificationRequest& request) { show(request, {}); }) {}

DbusUserNotificationCenter::DbusUserNotificationCenter(QDBusConnection bus, QString applicationName)
    : DbusUserNotificationCenter(Connect([bus] { return bus; }), std::move(applicationName)) {
    start();
}

void DbusUserNotificationCenter::start() {
    if (started_) {
        return;
    }
    started_ = true;
    bus_ = connect_();
    // What was asked before the start goes out now, in order, or fails for want of a bus.
    const auto askWaiting = [this] {
        for (auto& ask : std::exchange(untilStarted_, {})) {
            ask();
        }
    };
    if (!bus_.isConnected()) {
        setAvailability(Availability::unavailable);
        logOnce(LogCategory::APP, QStringLiteral("Notifications backend"),
                QStringLiteral("Notifications: no session bus, notifications are not shown"));
        askWaiting();
        return;
    }
    // Watched before it is asked, so that a server that starts meanwhile is not missed.
    serverWatcher_ = std::make_unique<QDBusServiceWatcher>(kService, bus_, QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(serverWatcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, serverWatcher_.get(),
                     [this](const QString&, const QString&, const QString& owner) { noteServer(!owner.isEmpty()); });
    QDBusMessage ask = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, QStringLiteral("NameHasOwner"));
    ask << kService;
    whenFinished(bus_.asyncCall(ask, kCallTimeoutMilliseconds), liveness_.watch(), [this](QDBusPendingCallWatcher& watcher) {
        const QDBusPendingReply<bool> reply = watcher;
        noteServer(!reply.isError() && reply.value());
    });
    askWaiting();
}

DbusUserNotificationCenter::~DbusUserNotificationCenter() {
    liveness_.invalidate();
}

void DbusUserNotificationCenter::noteServer(bool running) {
    const Availability now = running ? Availability::available : Availability::unavailable;
    if (availability() == Availability::unknown) {
        logOnce(LogCategory::APP, QStringLiteral("Notifications backend"),
                running ? QStringLiteral("Notifications: desktop notification server on the session bus")
                        : QStringLiteral("Notifications: no notification server on the session bus; notifications are "
                                         "not shown until one starts"));
    } else if (now != availability()) {
        log(LogCategory::APP, running ? QStringLiteral("Notifications: a notification server started on the session bus")
                                      : QStringLiteral("Notifications: the notification server left the session bus"));
    }
    setAvailability(now);
}

void DbusUserNotificationCenter::requestAuthorization(AuthorizationCompletion completion) {
    if (!started_) {
        untilStarted_.push_back(
            [this, completion = std::move(completion)]() mutable { requestAuthorization(std::move(completion)); });
        return;
    }
    auto finish = [completion](bool granted, std::optional<QString> error) {
        if (completion) {
            RunLoop::main().post([completion, granted, error] { completion(granted, error); });
        }
    };
    if (!bus_.isConnected()) {
        finish(false, QStringLiteral("No session bus"));
        return;
    }
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetServerInformation"));
    whenFinished(bus_.asyncCall(call, kCallTimeoutMilliseconds), liveness_.watch(), [completion](QDBusPendingCallWatcher& reply) {
        if (!completion) {
            return;
        }
        if (reply.isError()) {
            completion(false, errorText(reply.error()));
        } else {
            completion(true, std::nullopt);
        }
    });
}

void DbusUserNotificationCenter::add(UserNotificationRequest request, Completion completion) {
    if (request.trigger) {
        scheduler_.schedule(request);
        if (completion) {
            RunLoop::main().post([completion] { completion(std::nullopt); });
        }
        return;
    }
    // An immediate request replaces a pending one of the same identifier.
    scheduler_.remove({request.identifier});
    show(request, std::move(completion));
}

void DbusUserNotificationCenter::show(const UserNotificationRequest& request, Completion completion) {
    if (!started_) {
        untilStarted_.push_back(
            [this, request, completion = std::move(completion)]() mutable { show(request, std::move(completion)); });
        return;
    }
    if (!bus_.isConnected()) {
        if (completion) {
            RunLoop::main().post([completion] { completion(QStringLiteral("No session bus")); });
        }
        return;
    }
    QVariantMap hints;
    if (request.defaultSound) {
        hints.insert(QStringLiteral("sound-name"), kDefaultSoundName);
    }
    const auto shown = shownIds_.find(request.identifier);
    const uint replacesId = shown == shownIds_.end() ? 0u : shown->second;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call << applicationName_ << replacesId << QString() << applicationName_ << request.body << QStringList() << hints
         << kServerDefaultTimeout;
    const QString identifier = request.identifier;
    whenFinished(bus_.asyncCall(call, kCallTimeoutMilliseconds), liveness_.watch(),
                 [this, identifier, completion](QDBusPendingCallWatcher& watcher) {
                     QDBusPendingReply<uint> reply = watcher;
                     if (reply.isError()) {
                         if (completion) {
                             completion(errorText(reply.error()));
                         }
                         return;
                     }
                     shownIds_[identifier] = reply.value();
                     if (completion) {
                         completion(std::nullopt);
                     }
                 });
}

void DbusUserNotificationCenter::removePendingRequests(const QStringList& identifiers) {
    scheduler_.remove(identifiers);
}

std::vector<UserNotificationRequest> DbusUserNotificationCenter::pendingRequests() const {
    return scheduler_.pending();
}

}  // namespace plumloft
