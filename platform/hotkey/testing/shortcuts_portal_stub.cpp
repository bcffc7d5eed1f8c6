// A stand-in of the desktop's global shortcuts portal for tests: it owns "org.freedesktop.portal.Desktop" on the
// bus named by DBUS_SESSION_BUS_ADDRESS and answers CreateSession and BindShortcuts as the portal does, through
// Response signals on the request objects. Each BindShortcuts call is printed as "bind\t<id>\t<preferred trigger>".
// With the argument "--without-shortcuts" it owns the name but has no shortcuts interface, as a portal whose
// desktop offers none. Commands on standard input:
//   "choose <text>"    the next bindings get this trigger description instead of the preferred trigger
//   "dismiss"          the next binding is dismissed by the user (response 1)
//   "activate <id>"    the shortcut is pressed
//   "change <text>"    the user binds another key in the desktop's settings ("-" for none)

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>

#include "platform/dbus/testing/stub_service.h"
#include "platform/hotkey/portal_shortcut.h"

using namespace plumloft::testing;

namespace {

const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");

QString senderPart(QString sender) {
    return sender.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
}

class ShortcutsPortal final : public QDBusVirtualObject {
public:
    bool withShortcuts = true;
    QString chosenTrigger;
    bool dismissNext = false;
    QString session;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.path() != kPortalPath) {
            return false;
        }
        if (!withShortcuts || message.interface() != kShortcutsInterface) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                                     QStringLiteral("no such interface")));
            return true;
        }
        const QVariantList args = message.arguments();
        const QString member = message.member();
        if (member == QLatin1String("CreateSession") && args.size() == 1) {
            const QVariantMap options = qdbus_cast<QVariantMap>(args.at(0));
            const QString sender = senderPart(message.service());
            session = kPortalPath + QStringLiteral("/session/") + sender + QLatin1Char('/') +
                      options.value(QStringLiteral("session_handle_token")).toString();
            respond(message, connection, options, 0, {{QStringLiteral("session_handle"), session}});
            return true;
        }
        if (member == QLatin1String("BindShortcuts") && args.size() == 4) {
            const QVariantMap options = qdbus_cast<QVariantMap>(args.at(3));
            const QList<PortalShortcut> asked = qdbus_cast<QList<PortalShortcut>>(args.at(1));
            QList<PortalShortcut> bound;
            for (const PortalShortcut& shortcut : asked) {
                const QString preferred = shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
                printLine("bind\t" + shortcut.id.toUtf8() + '\t' + preferred.toUtf8());
                bound.push_back(
                    {shortcut.id,
                     {{QStringLiteral("description"), shortcut.properties.value(QStringLiteral("description"))},
                      {QStringLiteral("trigger_description"), chosenTrigger.isEmpty()               ? preferred
                                                              : chosenTrigger == QLatin1String("-") ? QString()
                                                                                                    : chosenTrigger}}});
            }
            const uint response = dismissNext ? 1 : 0;
            dismissNext = false;
            respond(message, connection, options, response,
                    response == 0 ? QVariantMap{{QStringLiteral("shortcuts"), QVariant::fromValue(bound)}} : QVariantMap{});
            return true;
        }
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), member));
        return true;
    }

    void emitActivated(const QString& id) {
        QDBusMessage signal = QDBusMessage::createSignal(kPortalPath, kShortcutsInterface, QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session)) << id << QVariant::fromValue(qulonglong(0)) << QVariantMap();
        QDBusConnection::sessionBus().send(signal);
    }

    void emitChanged(const QString& trigger) {
        QDBusMessage signal = QDBusMessage::createSignal(kPortalPath, kShortcutsInterface, QStringLiteral("ShortcutsChanged"));
        const QList<PortalShortcut> shortcuts{
            {QStringLiteral("show-window"),
             {{QStringLiteral("trigger_description"), trigger == QLatin1String("-") ? QString() : trigger}}}};
        signal << QVariant::fromValue(QDBusObjectPath(session)) << QVariant::fromValue(shortcuts);
        QDBusConnection::sessionBus().send(signal);
    }

private:
    // The call answers the request's path at once; the result follows as the request's Response signal, as
    // the real portal sends it after its dialog.
    void respond(const QDBusMessage& message, const QDBusConnection& connection, const QVariantMap& options, uint response,
                 const QVariantMap& results) {
        const QString request = kPortalPath + QStringLiteral("/request/") + senderPart(message.service()) + QLatin1Char('/') +
                                options.value(QStringLiteral("handle_token")).toString();
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage signal =
            QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        signal << response << results;
        QDBusConnection(connection).send(signal);
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    registerPortalShortcutTypes();
    QDBusConnection bus = QDBusConnection::sessionBus();
    ShortcutsPortal portal;
    portal.withShortcuts = !app.arguments().contains(QStringLiteral("--without-shortcuts"));
    if (!bus.registerVirtualObject(kPortalPath, &portal) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        return 1;
    }
    runCommandLoop(app, [&portal](const QByteArray& command) -> QByteArray {
        const QString argument = QString::fromUtf8(command.mid(command.indexOf(' ') + 1));
        if (command.startsWith("choose ")) {
            portal.chosenTrigger = argument;
        } else if (command == "dismiss") {
            portal.dismissNext = true;
        } else if (command.startsWith("activate ")) {
            portal.emitActivated(argument);
        } else if (command.startsWith("change ")) {
            portal.emitChanged(argument);
        } else {
            return "unknown command";
        }
        return "ok";
    });
    return app.exec();
}
