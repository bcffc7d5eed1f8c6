#include "platform/power/power_monitor_dbus.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QObject>

namespace plumloft {
namespace {

const QString kUPower = QStringLiteral("org.freedesktop.UPower");
const QString kUPowerPath = QStringLiteral("/org/freedesktop/UPower");
const QString kDisplayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
constexpr uint kBatteryType = 2;

std::optional<QVariant> property(const QString& path, const QString& interface, const QString& name) {
    QDBusInterface properties(kUPower, path, kProperties, QDBusConnection::systemBus());
    if (!properties.isValid()) {
        return std::nullopt;
    }
    const QDBusReply<QDBusVariant> reply = properties.call(QStringLiteral("Get"), interface, name);
    if (!reply.isValid()) {
        return std::nullopt;
    }
    return reply.value().variant();
}

}  // namespace

class DBusPowerMonitor::Listener : public QObject {
    Q_OBJECT
public:
    explicit Listener(DBusPowerMonitor& owner) : owner_(owner) {
        QDBusConnection bus = QDBusConnection::systemBus();
        bus.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                    QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                    SLOT(prepareForSleep(bool)));
        bus.connect(kUPower, kUPowerPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                    SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    }

public Q_SLOTS:
    void prepareForSleep(bool sleeping) {
        const auto& handler = sleeping ? owner_.onWillSleep : owner_.onDidWake;
        if (handler) {
            handler();
        }
    }
    void propertiesChanged(const QString&, const QVariantMap& changed, const QStringList& invalidated) {
        if ((changed.contains(QStringLiteral("OnBattery")) || invalidated.contains(QStringLiteral("OnBattery"))) &&
            owner_.onPowerSourceChanged) {
            owner_.onPowerSourceChanged();
        }
    }

private:
    DBusPowerMonitor& owner_;
};

DBusPowerMonitor::DBusPowerMonitor() = default;

void DBusPowerMonitor::listen() {
    if (!listener_) {
        listener_ = std::make_unique<Listener>(*this);
    }
}

DBusPowerMonitor::~DBusPowerMonitor() = default;

std::optional<QString> DBusPowerMonitor::providingPowerSource() const {
    const auto onBattery = property(kUPowerPath, kUPower, QStringLiteral("OnBattery"));
    if (!onBattery) {
        return std::nullopt;
    }
    return QString::fromLatin1(onBattery->toBool() ? kBatteryPower : kACPower);
}

bool DBusPowerMonitor::hasBattery() const {
    const QString device = QStringLiteral("org.freedesktop.UPower.Device");
    const auto present = property(kDisplayDevicePath, device, QStringLiteral("IsPresent"));
    const auto type = property(kDisplayDevicePath, device, QStringLiteral("Type"));
    return present && type && present->toBool() && type->toUInt() == kBatteryType;
}

}  // namespace plumloft

#include "power_monitor_dbus.moc"
