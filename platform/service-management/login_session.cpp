#include "platform/service-management/login_session.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

namespace plumloft {
namespace {

const QString kLogind = QStringLiteral("org.freedesktop.login1");
// Asked while quitting: an answer that does not come at once is no answer.
constexpr int kTimeoutMilliseconds = 500;

QVariant property(QDBusConnection& bus, const QString& path, const QString& interface, const QString& name) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kLogind, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << interface << name;
    const QDBusMessage reply = bus.call(call, QDBus::Block, kTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return {};
    }
    return reply.arguments().first().value<QDBusVariant>().variant();
}

}  // namespace

bool loginSessionIsEnding() {
    return loginSessionEndReason().has_value();
}

std::optional<QString> loginSessionEndReason() {
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        return std::nullopt;
    }
    if (property(bus, QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                 QStringLiteral("PreparingForShutdown"))
            .toBool()) {
        return QStringLiteral("shut down");
    }
    const QString closing = QStringLiteral("closing");
    // The caller's own session; a program started by a user service has none, so the user's state counts too.
    if (property(bus, QStringLiteral("/org/freedesktop/login1/session/auto"), QStringLiteral("org.freedesktop.login1.Session"),
                 QStringLiteral("State"))
                .toString() == closing ||
        property(bus, QStringLiteral("/org/freedesktop/login1/user/self"), QStringLiteral("org.freedesktop.login1.User"),
                 QStringLiteral("State"))
                .toString() == closing) {
        return QStringLiteral("log out");
    }
    return std::nullopt;
}

ShutdownMonitor::ShutdownMonitor(std::function<void(const QString& reason)> onShutdown) : onShutdown_(std::move(onShutdown)) {
    QDBusConnection bus = QDBusConnection::systemBus();
    watching_ = bus.isConnected() &&
                bus.connect(kLogind, QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                            QStringLiteral("PrepareForShutdown"), this, SLOT(prepareForShutdown(bool)));
}

ShutdownMonitor::~ShutdownMonitor() {
    if (watching_) {
        QDBusConnection::systemBus().disconnect(kLogind, QStringLiteral("/org/freedesktop/login1"),
                                                QStringLiteral("org.freedesktop.login1.Manager"),
                                                QStringLiteral("PrepareForShutdown"), this, SLOT(prepareForShutdown(bool)));
    }
}

void ShutdownMonitor::prepareForShutdown(bool starting) {
    if (starting && onShutdown_) {
        onShutdown_(QStringLiteral("shut down"));
    }
}

}  // namespace plumloft
