#include "platform/input-state/input_state_logind.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusVariant>

namespace plumloft {
namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
// Asked from the sampling task on the main thread: an answer that does not come quickly is no answer.
constexpr int kTimeoutMilliseconds = 500;

}  // namespace

LogindSessionState::LogindSessionState(Connect connect) : connect_(std::move(connect)) {}

LogindSessionState::LogindSessionState(QDBusConnection bus) : connect_([bus] { return bus; }) {}

const QDBusConnection& LogindSessionState::bus() const {
    std::call_once(connected_, [this] { bus_.emplace(connect_()); });
    return *bus_;
}

std::optional<bool> LogindSessionState::isLocked() const {
    const QDBusConnection& connection = bus();
    if (!connection.isConnected()) {
        return std::nullopt;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/login1/session/auto"),
                                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.login1.Session") << QStringLiteral("LockedHint");
    const QDBusMessage reply = connection.call(call, QDBus::Block, kTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return std::nullopt;
    }
    const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
    if (value.metaType().id() != QMetaType::Bool) {
        return std::nullopt;
    }
    return value.toBool();
}

std::vector<qint64> LogindSessionState::idleInhibitorProcessIds() const {
    std::vector<qint64> holders;
    const QDBusConnection& connection = bus();
    if (!connection.isConnected()) {
        return holders;
    }
    const QDBusMessage call =
        QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/login1"),
                                       QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors"));
    const QDBusMessage reply = connection.call(call, QDBus::Block, kTimeoutMilliseconds);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty() ||
        reply.signature() != QLatin1String("a(ssssuu)")) {
        return holders;
    }
    // a(ssssuu): what, who, why, mode, uid, pid.
    const QDBusArgument list = reply.arguments().first().value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString what, who, why, mode;
        uint uid = 0;
        uint pid = 0;
        list.beginStructure();
        list >> what >> who >> why >> mode >> uid >> pid;
        list.endStructure();
        // A "delay" inhibitor only postpones; only a blocking one keeps the display awake.
        if (mode == QLatin1String("block") && what.split(QLatin1Char(':')).contains(QLatin1String("idle")) && pid != 0) {
            holders.push_back(pid);
        }
    }
    list.endArray();
    return holders;
}

}  // namespace plumloft
