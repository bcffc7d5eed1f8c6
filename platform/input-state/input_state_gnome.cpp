#include "platform/input-state/input_state_gnome.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include "platform/input-state/input_state_logind.h"

namespace plumloft {

namespace {

constexpr const char* kIdleService = "org.gnome.Mutter.IdleMonitor";
// Asked as often as the engines need the idle time: a Shell that hangs must not hang PlumLoft with it.
constexpr int kIdleTimeoutMs = 500;

}  // namespace

GnomeInputState::GnomeInputState(QDBusConnection sessionBus, std::unique_ptr<LogindSessionState> session)
    : bus_(std::move(sessionBus)), session_(std::move(session)) {}

GnomeInputState::~GnomeInputState() = default;

bool GnomeInputState::isOfferedOn(const QDBusConnection& sessionBus) {
    QDBusConnectionInterface* daemon = sessionBus.interface();
    return daemon && daemon->isServiceRegistered(QLatin1String(kIdleService)).value();
}

std::optional<double> GnomeInputState::secondsSinceLastInput() {
    const QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(kIdleService), QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core"),
                                       QStringLiteral("org.gnome.Mutter.IdleMonitor"), QStringLiteral("GetIdletime"));
    const QDBusMessage reply = bus_.call(call, QDBus::Block, kIdleTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("t")) {
        return std::nullopt;
    }
    return static_cast<double>(reply.arguments().at(0).toULongLong()) / 1000.0;
}

std::optional<InputCounts> GnomeInputState::inputCounts() {
    // The Shell lets no client see input that goes to other clients.
    return std::nullopt;
}

std::optional<bool> GnomeInputState::isScreenLocked() {
    return session_ ? session_->isLocked() : std::nullopt;
}

std::optional<bool> GnomeInputState::isDisplayAsleep() {
    return std::nullopt;
}

std::vector<qint64> GnomeInputState::displaySleepAssertionHolders() {
    return session_ ? session_->idleInhibitorProcessIds() : std::vector<qint64>{};
}

}  // namespace plumloft
