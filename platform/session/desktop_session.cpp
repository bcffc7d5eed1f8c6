#include "platform/session/desktop_session.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <map>

#include "platform/foundation/text_logger.h"
#include "platform/hotkey/global_hotkey_portal.h"
#include "platform/hotkey/global_hotkey_x11.h"
#include "platform/input-state/input_state_gnome.h"
#include "platform/input-state/input_state_linux.h"
#include "platform/input-state/input_state_logind.h"
#include "platform/input-state/input_state_wayland.h"
#include "platform/session/global_hotkey_gnome.h"
#include "platform/session/gnome_shell_extension_setup.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/workspace/gnome_shell_bridge.h"
#include "platform/workspace/kwin_script_bridge.h"
#include "platform/workspace/window_level_gnome.h"
#include "platform/workspace/window_level_kwin.h"
#include "platform/workspace/window_level_x11.h"
#include "platform/workspace/workspace_gnome.h"
#include "platform/workspace/workspace_kwin.h"
#include "platform/workspace/workspace_wayland.h"
#include "platform/workspace/workspace_x11.h"

namespace plumloft {

namespace {

bool offers(const DesktopSessionFacts& facts, const char* interface) {
    return facts.waylandInterfaces.contains(QLatin1String(interface));
}

QString sessionName(const DesktopCapabilities& capabilities) {
    const QString type =
        capabilities.type == DesktopSessionFacts::Type::wayland ? QStringLiteral("Wayland") : QStringLiteral("X11");
    // The names desktops give themselves, as their users know them.
    static const std::map<QString, QString> kKnownNames = {
        {QStringLiteral("gnome"), QStringLiteral("GNOME")}, {QStringLiteral("kde"), QStringLiteral("KDE Plasma")},
        {QStringLiteral("xfce"), QStringLiteral("Xfce")},   {QStringLiteral("hyprland"), QStringLiteral("Hyprland")},
        {QStringLiteral("lxqt"), QStringLiteral("LXQt")},   {QStringLiteral("x-cinnamon"), QStringLiteral("Cinnamon")}};
    const auto known = kKnownNames.find(capabilities.desktop);
    const QString desktop = known == kKnownNames.end() ? capabilities.desktop : known->second;
    return desktop.isEmpty() ? type : desktop + QStringLiteral(", ") + type;
}

QString joined(const QStringList& parts) {
    if (parts.size() <= 1) {
        return parts.join(QString());
    }
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + parts.last();
}

}  // namespace

DesktopBackends chooseDesktopBackends(const DesktopSessionFacts& facts) {
    DesktopBackends backends;
    switch (facts.type) {
    case DesktopSessionFacts::Type::x11:
        backends.workspace = DesktopBackends::Workspace::x11;
        backends.idle = DesktopBackends::Idle::x11;
        backends.windowLevel = DesktopBackends::WindowLevel::x11;
        break;
    case DesktopSessionFacts::Type::wayland:
        if (!facts.waylandConnected) {
            break;
        }
        if (offers(facts, "zwlr_foreign_toplevel_manager_v1") || offers(facts, "ext_foreign_toplevel_list_v1")) {
            backends.workspace = DesktopBackends::Workspace::waylandToplevels;
        } else if (facts.kwinOnBus) {
            // KWin keeps its window list from ordinary clients but runs scripts of theirs.
            backends.workspace = DesktopBackends::Workspace::kwinScript;
        }
        if (offers(facts, "wl_seat")) {
            if (offers(facts, "ext_idle_notifier_v1")) {
                backends.idle = DesktopBackends::Idle::waylandIdleNotify;
            } else if (offers(facts, "org_kde_kwin_idle")) {
                backends.idle = DesktopBackends::Idle::waylandKdeIdle;
            }
        }
        // GNOME Shell shows ordinary clients neither its windows nor an idle protocol nor a layer shell: PlumLoft's
        // Shell extension and Mutter's own idle monitor stand in, each only where the standard one is missing.
        if (facts.gnome) {
            if (backends.workspace == DesktopBackends::Workspace::none) {
                backends.workspace = DesktopBackends::Workspace::gnomeShell;
            }
            if (backends.idle == DesktopBackends::Idle::none) {
                backends.idle = DesktopBackends::Idle::gnomeIdleMonitor;
            }
            if (!offers(facts, "zwlr_layer_shell_v1")) {
                backends.windowLevel = DesktopBackends::WindowLevel::gnomeShell;
            }
        }
        // sway ignores minimise requests: it has no minimised state at all.
        backends.minimizeIgnored = facts.desktop == QLatin1String("sway");
        break;
    case DesktopSessionFacts::Type::none:
        break;
    }
    return backends;
}

DesktopWindowBackends chooseWindowBackends(const DesktopSessionFacts& facts) {
    DesktopWindowBackends backends;
    switch (facts.type) {
    case DesktopSessionFacts::Type::x11:
        backends.hotKey = DesktopWindowBackends::HotKey::x11Grab;
        break;
    case DesktopSessionFacts::Type::wayland:
        // The portal is reached over the session bus, whether or not the compositor answered.
        backends.hotKey = DesktopWindowBackends::HotKey::desktopPortal;
        backends.blockWindow = facts.waylandConnected && offers(facts, "zwlr_layer_shell_v1") && offers(facts, "wl_shm") &&
                                       offers(facts, "wl_compositor")
                                   ? DesktopWindowBackends::BlockWindow::waylandOverlay
                               : facts.waylandConnected && facts.kwinOnBus ? DesktopWindowBackends::BlockWindow::kwinScript
                                                                           : DesktopWindowBackends::BlockWindow::fullScreenWindow;
        break;
    case DesktopSessionFacts::Type::none:
        break;
    }
    return backends;
}

QString thisDesktopSummary(const DesktopCapabilities& capabilities) {
    if (capabilities.type == DesktopSessionFacts::Type::none) {
        return QStringLiteral(
            "PlumLoft runs without a desktop here: websites are paused through the browser extension, "
            "but apps are not. Start PlumLoft from your desktop session to pause apps.");
    }
    const WorkspaceCapabilities& workspace = capabilities.workspace;
    QStringList works;
    if (workspace.frontApplication) {
        works << QStringLiteral("sees the app in front");
    }
    if (workspace.hide) {
        works << QStringLiteral("hides paused apps");
    }
    if (capabilities.idleTime) {
        works << QStringLiteral("notices when you are away");
    }
    QStringList sentences;
    sentences << (works.isEmpty()
                      ? QStringLiteral("On this desktop (%1)").arg(sessionName(capabilities))
                      : QStringLiteral("On this desktop (%1) PlumLoft %2.").arg(sessionName(capabilities), joined(works)));
    QString advice;
    using ShellExtension = DesktopCapabilities::ShellExtension;
    if (!workspace.frontApplication && capabilities.shellExtension != ShellExtension::notNeeded &&
        capabilities.shellExtension != ShellExtension::connected && capabilities.shellExtension != ShellExtension::olderVersion) {
        sentences.last() += QStringLiteral(
            " PlumLoft cannot tell which app is in front until its GNOME Shell extension answers, so apps are not "
            "paused and their screen time is not recorded; websites still are, through the browser extension.");
        switch (capabilities.shellExtension) {
        case ShellExtension::versionMismatch:
            advice = QStringLiteral(
                         "The PlumLoft extension that GNOME Shell runs is version %1, not this PlumLoft's: "
                         "log out and back in to load the new one.")
                         .arg(capabilities.shellExtensionVersion.isEmpty() ? QStringLiteral("unknown")
                                                                           : capabilities.shellExtensionVersion);
            break;
        case ShellExtension::refused:
            advice = QStringLiteral(
                "GNOME Shell's PlumLoft extension does not accept this PlumLoft. Quit every other "
                "copy of PlumLoft, then log out and back in.");
            break;
        default:
            advice = QStringLiteral(
                "Turn on the PlumLoft extension (PlumLoft offers to do it for you), then log out "
                "and back in: GNOME loads extensions only when you log in.");
            break;
        }
    } else if (!workspace.frontApplication && capabilities.workspaceThroughWindowScript) {
        sentences.last() += QStringLiteral(
            " PlumLoft's window script in Plasma is not running, so apps are not paused and their screen time is "
            "not recorded; websites still are, through the browser extension.");
        advice = QStringLiteral("Quit and reopen PlumLoft to start the script again.");
    } else if (!workspace.frontApplication) {
        sentences.last() += QStringLiteral(
            " PlumLoft cannot tell which app is in front, so apps are not paused and their "
            "screen time is not recorded; websites still are, through the browser extension.");
        advice = QStringLiteral(
            "To pause apps, log in with an X11 session or a desktop that shares its window list, "
            "such as sway.");
    } else if (!workspace.hide) {
        sentences << QStringLiteral("Apps cannot be minimised here, so the pause window covers a paused app instead.");
    }
    if (!capabilities.appsLeftHidden.isEmpty()) {
        const bool one = capabilities.appsLeftHidden.size() == 1;
        const QString reports =
            capabilities.shellExtension != ShellExtension::notNeeded ? QStringLiteral("its GNOME Shell extension is back")
            : capabilities.workspaceThroughWindowScript              ? QStringLiteral("its window script in Plasma runs again")
                                                                     : QStringLiteral("it sees the windows again");
        const QString where = capabilities.shellExtension != ShellExtension::notNeeded ? QStringLiteral("the Activities overview")
                                                                                       : QStringLiteral("the panel");
        sentences << QStringLiteral(
                         "%1 %2 minimised: PlumLoft hid %3 for a pause and shows %3 again once %4. Until then, "
                         "open %3 from %5.")
                         .arg(joined(capabilities.appsLeftHidden), one ? QStringLiteral("stays") : QStringLiteral("stay"),
                              one ? QStringLiteral("it") : QStringLiteral("them"), reports, where);
    }
    if (!capabilities.pauseWindowHoldsFocus) {
        sentences << QStringLiteral(
            "The pause window is an ordinary window here, so it can be left by switching to another window.");
    }
    if (!capabilities.idleTime) {
        sentences << QStringLiteral("Time away from the computer is not noticed.");
        if (advice.isEmpty()) {
            advice = QStringLiteral("Lock the screen when you step away, so that the time is not counted.");
        }
    }
    if (!capabilities.inputCounts) {
        sentences << QStringLiteral("Keyboard and mouse activity is not counted.");
    }
    if (capabilities.shellExtension == ShellExtension::olderVersion) {
        sentences << QStringLiteral(
                         "GNOME Shell still runs version %1 of the PlumLoft extension: log out and back in "
                         "to load this PlumLoft's.")
                         .arg(capabilities.shellExtensionVersion);
    }
    if (!advice.isEmpty()) {
        sentences << advice;
    }
    return sentences.join(QLatin1Char(' '));
}

void DesktopSession::choosePlatformPluginBeforeQt() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        return;
    }
    // Qt follows XDG_SESSION_TYPE itself, but not on every desktop nor where the session leaves it unset.
    qputenv("QT_QPA_PLATFORM", "wayland;xcb");
}

std::unique_ptr<DesktopSession> DesktopSession::detect() {
    DesktopSessionFacts facts;
    const QString desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    facts.desktop = desktops.section(QLatin1Char(':'), 0, 0).toLower();
    facts.gnome = desktops.split(QLatin1Char(':')).contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
    if (facts.desktop.isEmpty() && !qEnvironmentVariableIsEmpty("SWAYSOCK")) {
        facts.desktop = QStringLiteral("sway");
    }
    const bool waylandSession =
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    std::unique_ptr<WaylandConnection> connection;
    if (waylandSession) {
        facts.type = DesktopSessionFacts::Type::wayland;
        // A process started with only Xwayland's display still finds the compositor at the session's usual socket.
        const QByteArray socket =
            qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? QByteArray("wayland-0") : qgetenv("WAYLAND_DISPLAY");
        connection = WaylandConnection::open(socket);
        facts.kwinOnBus = KWinScriptBridge::isKWinOn(QDBusConnection::sessionBus());
        if (connection) {
            facts.waylandConnected = true;
            for (const WaylandGlobal& global : connection->globals()) {
                facts.waylandInterfaces << global.interface;
            }
        } else {
            log(LogCategory::APP, QStringLiteral("Desktop session: Wayland, but the compositor at %1 cannot be reached")
                                      .arg(QString::fromLocal8Bit(socket)));
        }
    } else if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        facts.type = DesktopSessionFacts::Type::x11;
    }
    return std::unique_ptr<DesktopSession>(new DesktopSession(std::move(facts), std::move(connection)));
}

DesktopSession::DesktopSession(DesktopSessionFacts facts, std::unique_ptr<WaylandConnection> wayland)
    : facts_(std::move(facts)),
      backends_(chooseDesktopBackends(facts_)),
      windowBackends_(chooseWindowBackends(facts_)),
      wayland_(std::move(wayland)) {
    switch (windowBackends_.blockWindow) {
    case DesktopWindowBackends::BlockWindow::x11Level:
        break;
    case DesktopWindowBackends::BlockWindow::waylandOverlay:
        logOnce(LogCategory::APP, QStringLiteral("Block window backend"),
                QStringLiteral("Block window backend: the compositor's overlay layer"));
        break;
    case DesktopWindowBackends::BlockWindow::kwinScript:
        logOnce(LogCategory::APP, QStringLiteral("Block window backend"),
                QStringLiteral("Block window backend: a full-screen window that the KWin script keeps on top"));
        break;
    case DesktopWindowBackends::BlockWindow::fullScreenWindow:
        logOnce(LogCategory::APP, QStringLiteral("Block window backend"),
                backends_.windowLevel == DesktopBackends::WindowLevel::gnomeShell
                    ? QStringLiteral("Block window backend: a full-screen window that GNOME Shell keeps in front "
                                     "through PlumLoft's extension")
                    : QStringLiteral("Block window backend: a full-screen window (no overlay layer here; it can be left "
                                     "by switching windows)"));
        break;
    }
}

std::unique_ptr<GlobalHotKey> DesktopSession::makeGlobalHotKey() {
    if (windowBackends_.hotKey == DesktopWindowBackends::HotKey::desktopPortal) {
        auto portal = std::make_unique<GlobalHotKeyPortal>([] { return QDBusConnection::sessionBus(); });
        if (backends_.workspace == DesktopBackends::Workspace::gnomeShell) {
            logOnce(LogCategory::APP, QStringLiteral("Show-window hotkey backend"),
                    QStringLiteral("Show-window hotkey backend: the desktop's shortcuts portal, else GNOME Shell "
                                   "through PlumLoft's extension"));
            return std::make_unique<GlobalHotKeyGnome>(std::move(portal), gnomeShellBridge());
        }
        logOnce(LogCategory::APP, QStringLiteral("Show-window hotkey backend"),
                QStringLiteral("Show-window hotkey backend: the desktop's shortcuts portal"));
        return portal;
    }
    // Without a display it answers every registration "unavailable" itself.
    return std::make_unique<GlobalHotKeyX11>();
}

DesktopSession::~DesktopSession() = default;

std::unique_ptr<Workspace> DesktopSession::makeWorkspace(const RunningApplication& ownApplication, const QString& ownAppId) {
    switch (backends_.workspace) {
    case DesktopBackends::Workspace::x11: {
        WorkspaceX11Options options;
        options.ownApplication = ownApplication;
        // The X11 backend logs what it found itself.
        return std::make_unique<WorkspaceX11>(options);
    }
    case DesktopBackends::Workspace::waylandToplevels: {
        WorkspaceWaylandOptions options;
        options.ownApplication = ownApplication;
        options.ownAppId = ownAppId;
        options.minimizeIgnored = backends_.minimizeIgnored;
        auto workspace = std::make_unique<WorkspaceWayland>(*wayland_, options);
        logOnce(LogCategory::APP, QStringLiteral("Workspace backend"),
                QStringLiteral("Workspace backend: Wayland toplevels (%1%2)")
                    .arg(facts_.desktop.isEmpty() ? QStringLiteral("compositor") : facts_.desktop,
                         backends_.minimizeIgnored ? QStringLiteral(", no minimised state") : QString()));
        return workspace;
    }
    case DesktopBackends::Workspace::gnomeShell: {
        WorkspaceGnomeOptions options;
        options.ownApplication = ownApplication;
        auto workspace = std::make_unique<WorkspaceGnome>(gnomeShellBridge(), options);
        logOnce(LogCategory::APP, QStringLiteral("Workspace backend"),
                QStringLiteral("Workspace backend: GNOME Shell through PlumLoft's extension (%1)")
                    .arg(gnomeShell_->isConnected() ? QStringLiteral("connected")
                                                    : QStringLiteral("not answering yet; unavailable until it does")));
        return workspace;
    }
    case DesktopBackends::Workspace::kwinScript: {
        kwin_ = std::make_unique<KWinScriptBridge>(QDBusConnection::sessionBus());
        if (kwin_->start()) {
            WorkspaceKWinOptions options;
            options.ownApplication = ownApplication;
            logOnce(LogCategory::APP, QStringLiteral("Workspace backend"), QStringLiteral("Workspace backend: KWin script"));
            return std::make_unique<WorkspaceKWin>(*kwin_, options);
        }
        kwin_.reset();
        logOnce(LogCategory::APP, QStringLiteral("Workspace backend"),
                QStringLiteral("Workspace backend: none (KWin did not take PlumLoft's script); the front application is "
                               "unknown"));
        WorkspaceX11Options options;
        options.ownApplication = ownApplication;
        options.watchesDisplay = false;
        return std::make_unique<WorkspaceX11>(options);
    }
    case DesktopBackends::Workspace::none:
        break;
    }
    logOnce(LogCategory::APP, QStringLiteral("Workspace backend"),
            QStringLiteral("Workspace backend: none (%1); the front application is unknown")
                .arg(facts_.type == DesktopSessionFacts::Type::wayland
                         ? (facts_.waylandConnected ? QStringLiteral("the compositor lists no windows")
                                                    : QStringLiteral("the compositor cannot be reached"))
                         : QStringLiteral("no display")));
    WorkspaceX11Options options;
    options.ownApplication = ownApplication;
    options.watchesDisplay = false;
    return std::make_unique<WorkspaceX11>(options);
}

GnomeShellBridge& DesktopSession::gnomeShellBridge() {
    if (!gnomeShell_) {
        // A user install brings its extension along and updates it; it loads at the next log-in.
        const QDBusConnection bus = QDBusConnection::sessionBus();
        GnomeShellExtensionSetup::install(GnomeShellExtensionSetup::defaultPaths(),
                                          GnomeShellExtensionSetup::shellMajorVersion(bus).value_or(45),
                                          QCoreApplication::applicationVersion());
        gnomeShell_ = std::make_unique<GnomeShellBridge>(bus);
    }
    return *gnomeShell_;
}

void DesktopSession::enableShellExtension(std::function<void(bool enabled)> done) {
    GnomeShellExtensionSetup::enable(QDBusConnection::sessionBus(), std::move(done));
}

std::unique_ptr<WindowLevel> DesktopSession::makeWindowLevel() {
    // PlumLoft's KWin script keeps the pause window on top where KWin offers no overlay layer; it exists once
    // `makeWorkspace` loaded it.
    if (windowBackends_.blockWindow == DesktopWindowBackends::BlockWindow::kwinScript && kwin_) {
        logOnce(LogCategory::APP, QStringLiteral("Window level backend"),
                QStringLiteral("Window level backend: KWin through PlumLoft's script"));
        return std::make_unique<WindowLevelKWin>(*kwin_);
    }
    switch (backends_.windowLevel) {
    case DesktopBackends::WindowLevel::x11:
        return std::make_unique<WindowLevelX11>();
    case DesktopBackends::WindowLevel::gnomeShell:
        logOnce(LogCategory::APP, QStringLiteral("Window level backend"),
                QStringLiteral("Window level backend: GNOME Shell through PlumLoft's extension"));
        return std::make_unique<WindowLevelGnome>(gnomeShellBridge());
    case DesktopBackends::WindowLevel::qtFlags:
        break;
    }
    // Without a display of its own, the X11 level touches nothing and leaves Qt's window flags.
    return std::make_unique<WindowLevelX11>();
}

std::unique_ptr<InputState> DesktopSession::makeInputState() {
    if (backends_.idle == DesktopBackends::Idle::gnomeIdleMonitor) {
        logOnce(LogCategory::APP, QStringLiteral("Idle backend"),
                QStringLiteral("Idle backend: Mutter's idle monitor (%1)")
                    .arg(GnomeInputState::isOfferedOn(QDBusConnection::sessionBus()) ? QStringLiteral("on the bus")
                                                                                     : QStringLiteral("not on the bus")));
        return std::make_unique<GnomeInputState>(QDBusConnection::sessionBus(), std::make_unique<LogindSessionState>());
    }
    if (wayland_ && facts_.type == DesktopSessionFacts::Type::wayland) {
        // Logs the idle source it found.
        return std::make_unique<WaylandInputState>(*wayland_, std::make_unique<LogindSessionState>());
    }
    return std::make_unique<LinuxInputState>();
}

DesktopCapabilities DesktopSession::capabilities(const Workspace& workspace, InputState& inputState) const {
    DesktopCapabilities capabilities;
    capabilities.type = facts_.type;
    capabilities.desktop = facts_.desktop;
    capabilities.workspace = workspace.capabilities();
    capabilities.idleTime = inputState.secondsSinceLastInput().has_value();
    capabilities.inputCounts = inputState.inputCounts().has_value();
    capabilities.workspaceThroughWindowScript = backends_.workspace == DesktopBackends::Workspace::kwinScript;
    for (const RunningApplication& application : workspace.applicationsLeftHidden()) {
        const QString name = application.localizedName.isEmpty() ? application.bundleIdentifier : application.localizedName;
        if (!capabilities.appsLeftHidden.contains(name)) {
            capabilities.appsLeftHidden << name;
        }
    }
    // GNOME Shell keeps the full-screen window in front itself, while its extension answers; KWin while its script runs.
    const bool shellKeepsItInFront =
        backends_.windowLevel == DesktopBackends::WindowLevel::gnomeShell && gnomeShell_ && gnomeShell_->isConnected();
    capabilities.pauseWindowHoldsFocus =
        windowBackends_.blockWindow == DesktopWindowBackends::BlockWindow::kwinScript
            ? kwin_ && kwin_->isConnected()
            : windowBackends_.blockWindow != DesktopWindowBackends::BlockWindow::fullScreenWindow || shellKeepsItInFront;
    if (backends_.workspace == DesktopBackends::Workspace::gnomeShell && gnomeShell_) {
        using ShellExtension = DesktopCapabilities::ShellExtension;
        switch (gnomeShell_->state()) {
        case GnomeShellBridge::State::connected:
            // The same interface, but not the extension this PlumLoft brought: the new one loads at the next log-in.
            if (!QCoreApplication::applicationVersion().isEmpty() &&
                gnomeShell_->extensionVersion() != QCoreApplication::applicationVersion()) {
                capabilities.shellExtension = ShellExtension::olderVersion;
                capabilities.shellExtensionVersion = gnomeShell_->extensionVersion();
            } else {
                capabilities.shellExtension = ShellExtension::connected;
            }
            break;
        case GnomeShellBridge::State::absent:
            capabilities.shellExtension = ShellExtension::notAnswering;
            break;
        case GnomeShellBridge::State::versionMismatch:
            capabilities.shellExtension = ShellExtension::versionMismatch;
            capabilities.shellExtensionVersion = gnomeShell_->extensionVersion();
            break;
        case GnomeShellBridge::State::refused:
            capabilities.shellExtension = ShellExtension::refused;
            break;
        }
    }
    return capabilities;
}

}  // namespace plumloft
