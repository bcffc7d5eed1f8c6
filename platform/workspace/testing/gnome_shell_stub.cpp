// A stand-in GNOME Shell for tests: on the bus named by DBUS_SESSION_BUS_ADDRESS it owns org.gnome.Shell, the
// PlumLoft extension's name (app.plumloft.ShellBridge) and Mutter's idle monitor, all on one connection as the
// real Shell does ("--impostor": the extension's name only). Commands on standard input:
//   windows id|appId|wmClass|title|pid|focused|minimized;...   ("-" for none)
//   focus N             N FocusChanged signals at once      windowschanged   one WindowsChanged signal
//   version N           the interface version it speaks     refuse           Register answers AccessDenied
//   badlist             ListWindows answers a wrong type    idle MS|text     the idle time, or a string
//   leave / return      gives up / takes again the extension's name
//   calls               prints the calls taken, as "ListWindows=3 Activate=5 Minimize=7,8 KeepAbove=t,class:c Release=1"
//                       (a window asked for by its title, and one by its class)
//   enabled             prints the extensions the Shell was asked to turn on
//   minor N             the minor version it speaks (0: one without GetMinorVersion)
//   panel               prints the top-bar item as "title=<t> png=<bytes> menu=<id>:<title>,..." or "none"
//   click B X Y W H     a PanelItemClicked signal          choose ID        a PanelMenuItemChosen signal
//   key                 prints the grabbed show-window key ("none")         presskey   a ShowWindowKeyPressed signal
//   takenkey A          GrabShowWindowKey answers false for accelerator A

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QStringList>

#include "platform/dbus/testing/stub_service.h"

using namespace plumloft::testing;

namespace {

struct Window {
    qulonglong id = 0;
    QString appId, wmClass, title;
    uint pid = 0;
    bool focused = false, minimized = false;
};

QDBusArgument& operator<<(QDBusArgument& argument, const Window& window) {
    argument.beginStructure();
    argument << window.id << window.appId << window.wmClass << window.title << window.pid << window.focused << window.minimized;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Window& window) {
    argument.beginStructure();
    argument >> window.id >> window.appId >> window.wmClass >> window.title >> window.pid >> window.focused >> window.minimized;
    argument.endStructure();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(Window)

namespace {

const QString kPath = QStringLiteral("/app/plumloft/ShellBridge");
const QString kInterface = QStringLiteral("app.plumloft.ShellBridge1");

class Shell final : public QDBusVirtualObject {
public:
    QList<Window> windows;
    uint version = 1;
    uint minor = 2;
    bool panelShown = false;
    QString panelTitle;
    qsizetype panelBytes = 0;
    QStringList panelMenu;
    bool refuse = false;
    bool badList = false;
    QString grabbedKey;
    QString takenKey;
    QVariant idle = qulonglong(0);
    int listCalls = 0;
    QStringList activated, minimized, keptAbove, enabled;
    int releases = 0;

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        if (message.path() == QLatin1String("/org/gnome/Mutter/IdleMonitor/Core") && member == QLatin1String("GetIdletime")) {
            connection.send(message.createReply(idle));
            return true;
        }
        if (message.path() == QLatin1String("/org/gnome/Shell") &&
            message.interface() == QLatin1String("org.gnome.Shell.Extensions") && member == QLatin1String("EnableExtension")) {
            enabled << message.arguments().value(0).toString();
            connection.send(message.createReply(true));
            return true;
        }
        if (message.path() != kPath || message.interface() != kInterface) {
            return false;
        }
        const QVariantList args = message.arguments();
        if (member == QLatin1String("GetVersion")) {
            connection.send(message.createReply(QVariantList{version, QStringLiteral("1.0.0")}));
        } else if (member == QLatin1String("GetMinorVersion") && minor > 0) {
            connection.send(message.createReply(minor));
        } else if (member == QLatin1String("SetPanelItem") && minor > 0 && message.signature() == QLatin1String("ays")) {
            panelShown = true;
            panelBytes = args.at(0).toByteArray().size();
            panelTitle = args.at(1).toString();
            connection.send(message.createReply());
        } else if (member == QLatin1String("RemovePanelItem") && minor > 0) {
            panelShown = false;
            connection.send(message.createReply());
        } else if (member == QLatin1String("ShowPanelMenu") && minor > 0 && message.signature() == QLatin1String("a(ss)")) {
            panelMenu.clear();
            const QDBusArgument entries = args.at(0).value<QDBusArgument>();
            entries.beginArray();
            while (!entries.atEnd()) {
                QString id, title;
                entries.beginStructure();
                entries >> id >> title;
                entries.endStructure();
                panelMenu << id + QLatin1Char(':') + title;
            }
            entries.endArray();
            connection.send(message.createReply());
        } else if (member == QLatin1String("Register")) {
            connection.send(refuse ? message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                                                              QStringLiteral("Not PlumLoft"))
                                   : message.createReply(version));
        } else if (member == QLatin1String("ListWindows")) {
            ++listCalls;
            connection.send(badList ? message.createReply(QStringLiteral("not a list"))
                                    : message.createReply(QVariant::fromValue(windows)));
        } else if ((member == QLatin1String("Activate") || member == QLatin1String("Minimize")) && args.size() == 1) {
            const qulonglong id = args.at(0).toULongLong();
            const auto window = std::find_if(windows.begin(), windows.end(), [id](const Window& w) { return w.id == id; });
            if (window == windows.end()) {
                connection.send(
                    message.createErrorReply(kInterface + QStringLiteral(".Error.UnknownWindow"), QStringLiteral("no window")));
                return true;
            }
            // As the Shell does: activating shows a minimised window again.
            window->minimized = member == QLatin1String("Minimize");
            (member == QLatin1String("Activate") ? activated : minimized) << QString::number(id);
            connection.send(message.createReply());
        } else if (member == QLatin1String("KeepAbove") && args.size() == 1) {
            keptAbove << args.at(0).toString();
            connection.send(message.createReply(true));
        } else if (member == QLatin1String("KeepAboveByClass") && minor > 1 && args.size() == 1) {
            keptAbove << QStringLiteral("class:") + args.at(0).toString();
            connection.send(message.createReply(true));
        } else if (member == QLatin1String("GrabShowWindowKey") && minor > 1 && message.signature() == QLatin1String("s")) {
            const bool grabbed = args.at(0).toString() != takenKey;
            if (grabbed) {
                grabbedKey = args.at(0).toString();
            }
            connection.send(message.createReply(grabbed));
        } else if (member == QLatin1String("ReleaseShowWindowKey") && minor > 1) {
            grabbedKey.clear();
            connection.send(message.createReply());
        } else if (member == QLatin1String("ReleaseAbove")) {
            ++releases;
            connection.send(message.createReply());
        } else {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), member));
        }
        return true;
    }
};

QList<Window> parseWindows(const QByteArray& text) {
    QList<Window> windows;
    if (text == "-") {
        return windows;
    }
    for (const QByteArray& entry : text.split(';')) {
        const QList<QByteArray> f = entry.split('|');
        if (f.size() != 7) {
            continue;
        }
        windows.push_back({f[0].toULongLong(), QString::fromUtf8(f[1]), QString::fromUtf8(f[2]), QString::fromUtf8(f[3]),
                           f[4].toUInt(), f[5] == "1", f[6] == "1"});
    }
    return windows;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    qDBusRegisterMetaType<Window>();
    qDBusRegisterMetaType<QList<Window>>();
    const bool impostor = app.arguments().contains(QStringLiteral("--impostor"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    Shell shell;
    const QString bridgeName = QStringLiteral("app.plumloft.ShellBridge");
    if (!bus.registerVirtualObject(QStringLiteral("/"), &shell, QDBusConnection::SubPath)) {
        return 1;
    }
    if (!impostor) {
        bus.registerService(QStringLiteral("org.gnome.Shell"));
        bus.registerService(QStringLiteral("org.gnome.Mutter.IdleMonitor"));
    }
    bus.registerService(bridgeName);
    runCommandLoop(app, [&](const QByteArray& command) -> QByteArray {
        const qsizetype space = command.indexOf(' ');
        const QByteArray verb = space < 0 ? command : command.left(space);
        const QByteArray rest = space < 0 ? QByteArray() : command.mid(space + 1);
        if (verb == "windows") {
            shell.windows = parseWindows(rest);
        } else if (verb == "focus" || verb == "windowschanged") {
            const int count = verb == "focus" ? rest.toInt() : 1;
            for (int i = 0; i < count; ++i) {
                QDBusMessage signal = QDBusMessage::createSignal(
                    kPath, kInterface, verb == "focus" ? QStringLiteral("FocusChanged") : QStringLiteral("WindowsChanged"));
                if (verb == "focus") {
                    signal << qulonglong(i) << QString() << QString() << QString() << uint(0);
                }
                bus.send(signal);
            }
        } else if (verb == "version") {
            shell.version = rest.toUInt();
        } else if (verb == "refuse") {
            shell.refuse = true;
        } else if (verb == "badlist") {
            shell.badList = true;
        } else if (verb == "idle") {
            shell.idle = rest == "text" ? QVariant(QStringLiteral("soon")) : QVariant(rest.toULongLong());
        } else if (verb == "leave") {
            bus.unregisterService(bridgeName);
        } else if (verb == "return") {
            bus.registerService(bridgeName);
        } else if (verb == "calls") {
            return QStringLiteral("ListWindows=%1 Activate=%2 Minimize=%3 KeepAbove=%4 Release=%5")
                .arg(shell.listCalls)
                .arg(shell.activated.join(QLatin1Char(',')), shell.minimized.join(QLatin1Char(',')),
                     shell.keptAbove.join(QLatin1Char(',')))
                .arg(shell.releases)
                .toUtf8();
        } else if (verb == "minor") {
            shell.minor = rest.toUInt();
        } else if (verb == "panel") {
            return shell.panelShown ? QStringLiteral("title=%1 png=%2 menu=%3")
                                          .arg(shell.panelTitle)
                                          .arg(shell.panelBytes)
                                          .arg(shell.panelMenu.join(QLatin1Char(',')))
                                          .toUtf8()
                                    : QByteArray("none");
        } else if (verb == "click") {
            const QList<QByteArray> f = rest.split(' ');
            if (f.size() != 5) {
                return "click takes B X Y W H";
            }
            QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("PanelItemClicked"));
            signal << QString::fromUtf8(f[0]) << f[1].toInt() << f[2].toInt() << f[3].toInt() << f[4].toInt();
            bus.send(signal);
        } else if (verb == "key") {
            return shell.grabbedKey.isEmpty() ? QByteArray("none") : shell.grabbedKey.toUtf8();
        } else if (verb == "takenkey") {
            shell.takenKey = QString::fromUtf8(rest);
        } else if (verb == "presskey") {
            bus.send(QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("ShowWindowKeyPressed")));
        } else if (verb == "choose") {
            QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("PanelMenuItemChosen"));
            signal << QString::fromUtf8(rest);
            bus.send(signal);
        } else if (verb == "enabled") {
            return shell.enabled.join(QLatin1Char(',')).toUtf8();
        } else {
            return "unknown command";
        }
        return "ok";
    });
    return app.exec();
}
