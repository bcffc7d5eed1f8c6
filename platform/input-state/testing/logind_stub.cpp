// A stand-in logind for tests: it owns "org.freedesktop.login1" on the bus named by DBUS_SESSION_BUS_ADDRESS,
// answers the session's "LockedHint" and the manager's ListInhibitors. Commands on standard input:
// "locked true|false|text" (text answers a string, which no real logind does) and
// "inhibitors what:mode:pid,..." ("-" for none).

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include "platform/dbus/testing/stub_service.h"

using namespace plumloft::testing;

namespace {

struct Inhibitor {
    QString what;
    QString who;
    QString why;
    QString mode;
    uint uid = 0;
    uint pid = 0;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Inhibitor& inhibitor) {
    argument.beginStructure();
    argument << inhibitor.what << inhibitor.who << inhibitor.why << inhibitor.mode << inhibitor.uid << inhibitor.pid;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Inhibitor& inhibitor) {
    argument.beginStructure();
    argument >> inhibitor.what >> inhibitor.who >> inhibitor.why >> inhibitor.mode >> inhibitor.uid >> inhibitor.pid;
    argument.endStructure();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(Inhibitor)

namespace {

class Logind final : public QDBusVirtualObject {
public:
    QVariant locked = false;
    QList<Inhibitor> inhibitors;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.path() == QLatin1String("/org/freedesktop/login1/session/auto") &&
            message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && message.member() == QLatin1String("Get")) {
            const QVariantList args = message.arguments();
            if (args.size() == 2 && args.at(1).toString() == QLatin1String("LockedHint")) {
                connection.send(message.createReply(QVariant::fromValue(QDBusVariant(locked))));
            } else {
                connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownProperty"),
                                                         QStringLiteral("no such property")));
            }
            return true;
        }
        if (message.path() == QLatin1String("/org/freedesktop/login1") && message.member() == QLatin1String("ListInhibitors")) {
            connection.send(message.createReply(QVariant::fromValue(inhibitors)));
            return true;
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<Inhibitor>();
    qDBusRegisterMetaType<QList<Inhibitor>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    Logind logind;
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &logind, QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        return 1;
    }
    runCommandLoop(app, [&logind](const QByteArray& command) -> QByteArray {
        const QList<QByteArray> words = command.split(' ');
        if (words.size() != 2) {
            return "unknown command";
        }
        if (words[0] == "locked") {
            if (words[1] == "text") {
                logind.locked = QStringLiteral("yes");
            } else {
                logind.locked = words[1] == "true";
            }
            return "ok";
        }
        if (words[0] == "inhibitors") {
            logind.inhibitors.clear();
            if (words[1] != "-") {
                for (const QByteArray& entry : words[1].split(',')) {
                    const QList<QByteArray> parts = entry.split(':');
                    if (parts.size() != 3) {
                        return "bad inhibitor";
                    }
                    Inhibitor inhibitor;
                    inhibitor.what = QString::fromUtf8(parts[0]).replace(QLatin1Char('+'), QLatin1Char(':'));
                    inhibitor.who = QStringLiteral("player");
                    inhibitor.why = QStringLiteral("playing");
                    inhibitor.mode = QString::fromUtf8(parts[1]);
                    inhibitor.pid = parts[2].toUInt();
                    logind.inhibitors.push_back(inhibitor);
                }
            }
            return "ok";
        }
        return "unknown command";
    });
    return app.exec();
}
