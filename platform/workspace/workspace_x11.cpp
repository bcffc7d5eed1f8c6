#include "platform/workspace/workspace_x11.h"

#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <QCollator>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSysInfo>
#include <algorithm>
#include <atomic>
#include <set>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"
#include "platform/workspace/application_id_table.h"
#include "platform/workspace/process_snapshot.h"
#include "platform/x11/x11_connection.h"

namespace plumloft {
namespace {

// ICCCM: the state a client asks for with WM_CHANGE_STATE to be iconified.
constexpr uint32_t kIconicState = 3;
void logWorkspaceBackendOnce(const QString& message) {
    logOnce(LogCategory::APP, QStringLiteral("Workspace backend"), message);
}

std::optional<DesktopEntry> readEntryFile(const QString& location, const QStringList& localeKeys) {
    QFile file(location);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    auto entry = parseDesktopEntry(file.readAll(), localeKeys);
    if (entry) {
        entry->path = location;
        entry->id = QFileInfo(location).completeBaseName();
    }
    return entry;
}

// The desktop-file id of an entry file: its path below the first applications folder that holds it, "/" turned
// into "-"; the file's own name for a file outside them. Without ".desktop" either way.
QString desktopIdOfPath(const QString& path, const QStringList& applicationDirs) {
    for (const QString& dir : applicationDirs) {
        const QString base = QDir(dir).absolutePath() + QLatin1Char('/');
        if (path.startsWith(base)) {
            QString id = path.mid(base.size());
            if (id.endsWith(QLatin1String(".desktop"))) {
                id.chop(8);
            }
            return id.replace(QLatin1Char('/'), QLatin1Char('-'));
        }
    }
    return QFileInfo(path).completeBaseName();
}

void complete(const Workspace::OpenCompletion& completion, const QString& error) {
    if (!completion) {
        return;
    }
    if (RunLoop::hasMain()) {
        RunLoop::main().post([completion, error] { completion(error); });
    } else {
        completion(error);
    }
}

}  // namespace

WorkspaceX11::WorkspaceX11(WorkspaceX11Options options) : options_(std::move(options)) {
    localeKeys_ = options_.localeKeys ? *options_.localeKeys : desktopEntryLocaleKeys(messagesLocaleName());
    applicationDirs_ =
        options_.applicationDirs.isEmpty() ? DesktopEntryIndex::defaultApplicationDirs() : options_.applicationDirs;
    index_ = std::make_unique<DesktopEntryIndex>(applicationDirs_, localeKeys_);
    dataDirs_ = options_.dataDirs.isEmpty() ? DesktopEntryIndex::defaultDataDirs() : options_.dataDirs;
    connect();
}

WorkspaceX11::~WorkspaceX11() = default;

void WorkspaceX11::connect() {
    if (!options_.watchesDisplay) {
        return;
    }
    x_ = openBackendConnection(options_.displayName, QStringLiteral("Workspace"),
                               QStringLiteral("the front application is unknown"));
    if (!x_) {
        return;
    }
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x_->raw(), x_->root(), XCB_CW_EVENT_MASK, &mask);
    x_->setEventHandler([this](const xcb_generic_event_t* event) { handleEvent(event); });
    x_->setDisconnectHandler([this] { becomeUnavailable(QStringLiteral("the X11 display closed the connection")); });
    x_->flush();

    QString windowManager = QStringLiteral("none");
    if (auto check = x_->cardinalProperty(x_->root(), x_->atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW);
        check && !check->empty()) {
        windowManager = x_->utf8Property(check->front(), "_NET_WM_NAME").value_or(QStringLiteral("unnamed"));
    }
    refreshClients(false);
    refreshActiveWindow(false);
    logWorkspaceBackendOnce(QStringLiteral("Workspace backend: X11 (display ") + x_->displayName() +
                            QStringLiteral(", window manager ") + windowManager + QLatin1Char(')'));
}

void WorkspaceX11::becomeUnavailable(const QString& reason) {
    log(LogCategory::APP, QStringLiteral("Workspace: ") + reason + QStringLiteral("; the front application is now unknown"));
    clientOrder_.clear();
    clients_.clear();
    activeWindow_ = 0;
    activeApplication_.reset();
}

bool WorkspaceX11::isAvailable() const {
    return x_ && x_->isAlive();
}

void WorkspaceX11::handleEvent(const void* raw) {
    const auto* event = static_cast<const xcb_generic_event_t*>(raw);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) {
        return;
    }
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    if (notify->window != x_->root()) {
        // A client iconified or brought back changes what is shown in front.
        if (frontFromStacking_ && notify->atom == x_->atom("WM_STATE") && clients_.count(notify->window)) {
            refreshActiveWindow(true);
        }
        return;
    }
    if (notify->atom == x_->atom("_NET_CLIENT_LIST")) {
        refreshClients(true);
        // The window that went may have been the active one.
        refreshActiveWindow(true);
    } else if (notify->atom == x_->atom("_NET_ACTIVE_WINDOW")) {
        refreshActiveWindow(true);
    } else if (frontFromStacking_ && notify->atom == x_->atom("_NET_CLIENT_LIST_STACKING")) {
        refreshActiveWindow(true);
    }
}

void WorkspaceX11::refreshClients(bool announce) {
    const std::vector<RunningApplication> before = runningApplications();
    const auto list = x_->cardinalProperty(x_->root(), x_->atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    const std::vector<uint32_t> windows = list.value_or(std::vector<uint32_t>{});
    std::map<uint32_t, Client> next;
    for (const uint32_t window : windows) {
        if (auto known = clients_.find(window); known != clients_.end()) {
            next.emplace(window, std::move(known->second));
        } else {
            // Told when the client is iconified or brought back (its WM_STATE).
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(x_->raw(), window, XCB_CW_EVENT_MASK, &mask);
            next.emplace(window, Client{resolveWindow(window), 0});
        }
    }
    clients_ = std::move(next);
    clientOrder_ = windows;
    if (!announce) {
        return;
    }
    const std::vector<RunningApplication> after = runningApplications();
    for (const auto& application : before) {
        if (std::find(after.begin(), after.end(), application) == after.end()) {
            didTerminateApplication.send(application);
        }
    }
    for (const auto& application : after) {
        if (std::find(before.begin(), before.end(), application) == before.end()) {
            didLaunchApplication.send(application);
        }
    }
}

void WorkspaceX11::refreshActiveWindow(bool announce) {
    const auto value = x_->cardinalProperty(x_->root(), x_->atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    activeWindow_ = value && !value->empty() ? value->front() : 0;
    activeApplication_.reset();
    frontFromStacking_ = false;
    if (activeWindow_ != 0) {
        auto client = clients_.find(activeWindow_);
        if (client != clients_.end()) {
            client->second.lastActive = ++activationCount_;
            activeApplication_ = client->second.application;
        } else if (isShown(activeWindow_)) {
            // Activated before the window manager listed it; it is listed with the next client-list change.
            activeApplication_ = resolveWindow(activeWindow_);
        } else {
            // The active window closed or hid, and the window manager named no other (Openbox leaves the property
            // naming the window that went when nothing else takes the focus, as when a window that takes no input
            // is all that is left): the application in front is the one whose window is shown on top.
            frontFromStacking_ = true;
            activeApplication_ = topmostShownApplication();
        }
        if (activeApplication_ && activeApplication_->bundleIdentifier.isEmpty()) {
            activeApplication_.reset();
        }
    }
    const bool activated = tracker_.noteActive(activeApplication_, Clock::current().now());
    if (announce && activated && activeApplication_) {
        didActivateApplication.send(*activeApplication_);
    }
}

bool WorkspaceX11::isShown(uint32_t window) {
    auto cookie = xcb_get_window_attributes(x_->raw(), window);
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(x_->raw(), cookie, nullptr);
    x_->dispatchQueuedEvents();
    const bool shown = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    return shown;
}

std::optional<RunningApplication> WorkspaceX11::topmostShownApplication() {
    const auto stacking = x_->cardinalProperty(x_->root(), x_->atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    // Panels, the desktop, tool palettes and the like are not what the user works in. A window lists its types
    // most specific first, and may list types of one desktop only before them.
    static constexpr const char* kOtherTypes[] = {"_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK",
                                                  "_NET_WM_WINDOW_TYPE_TOOLBAR", "_NET_WM_WINDOW_TYPE_MENU",
                                                  "_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_SPLASH"};
    const std::set<xcb_atom_t> workTypes{x_->atom("_NET_WM_WINDOW_TYPE_NORMAL"), x_->atom("_NET_WM_WINDOW_TYPE_DIALOG")};
    std::set<xcb_atom_t> otherTypes;
    for (const char* type : kOtherTypes) {
        otherTypes.insert(x_->atom(type));
    }
    const auto isWorkWindow = [&](uint32_t window) {
        for (const uint32_t type :
             x_->cardinalProperty(window, x_->atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM).value_or(std::vector<uint32_t>{})) {
            if (workTypes.count(type)) {
                return true;
            }
            if (otherTypes.count(type)) {
                return false;
            }
        }
        return true;
    };
    // Bottom to top.
    const std::vector<uint32_t> windows = stacking.value_or(clientOrder_);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const auto client = clients_.find(*it);
        if (client == clients_.end() || client->second.application.bundleIdentifier.isEmpty() || !isWorkWindow(*it)) {
            continue;
        }
        const auto state = x_->cardinalProperty(*it, x_->atom("WM_STATE"), x_->atom("WM_STATE"));
        if ((state && !state->empty() && state->front() == kIconicState) || !isShown(*it)) {
            continue;
        }
        return client->second.application;
    }
    return std::nullopt;
}

int64_t WorkspaceX11::processOfWindow(uint32_t window) {
    if (auto pid = x_->cardinalProperty(window, x_->atom("_NET_WM_PID"), XCB_ATOM_CARDINAL); pid && !pid->empty()) {
        // A process id names a process of this machine only when the client runs here.
        const auto machine = x_->byteProperty(window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING);
        const QByteArray host = machine ? QByteArray(machine->constData()) : QByteArray();
        if (host.isEmpty() || host == QSysInfo::machineHostName().toLocal8Bit()) {
            return pid->front();
        }
        return 0;
    }
    // Clients that do not name their process (most Xt and plain Xlib programs): the X server knows the
    // process of local clients.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(x_->raw(), &xcb_res_id);
    if (!extension || !extension->present) {
        return 0;
    }
    xcb_res_client_id_spec_t wanted{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    auto cookie = xcb_res_query_client_ids(x_->raw(), 1, &wanted);
    xcb_res_query_client_ids_reply_t* reply = xcb_res_query_client_ids_reply(x_->raw(), cookie, nullptr);
    x_->dispatchQueuedEvents();
    if (!reply) {
        return 0;
    }
    int64_t pid = 0;
    for (auto ids = xcb_res_query_client_ids_ids_iterator(reply); ids.rem; xcb_res_client_id_value_next(&ids)) {
        if ((ids.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) && ids.data->length >= 4) {
            pid = *xcb_res_client_id_value_value(ids.data);
            break;
        }
    }
    free(reply);
    return pid;
}

RunningApplication WorkspaceX11::identityForEntry(const DesktopEntry& entry, int64_t processIdentifier) {
    const MappedIdentity mapped = mappedIdentityForDesktopId(entry.id);
    RunningApplication application;
    application.bundleIdentifier = mapped.bundleIdentifier;
    application.localizedName = mapped.name.value_or(entry.name);
    application.processIdentifier = processIdentifier;
    application.bundleLocation = entry.path;
    if (const auto arguments = splitExecArguments(entry.exec)) {
        application.webAppStartURL = webAppStartURLFromArguments(*arguments);
    }
    return application;
}

RunningApplication WorkspaceX11::resolveWindow(uint32_t window) {
    const int64_t pid = processOfWindow(window);
    if (options_.ownApplication && pid == static_cast<int64_t>(getpid())) {
        RunningApplication own = *options_.ownApplication;
        own.processIdentifier = pid;
        return own;
    }
    // Toolkits that know their desktop entry say so; that is the surest identity.
    for (const char* hint : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
        if (auto id = x_->utf8Property(window, hint); id && !id->isEmpty()) {
            QString desktopId = QFileInfo(*id).fileName();
            if (desktopId.endsWith(QLatin1String(".desktop"))) {
                desktopId.chop(8);
            }
            if (auto entry = index_->entryForId(desktopId)) {
                return identityForEntry(*entry, pid);
            }
        }
    }
    QString instance;
    QString windowClass;
    if (auto hint = x_->byteProperty(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
        const QList<QByteArray> parts = hint->split('\0');
        instance = parts.size() > 0 ? QString::fromLocal8Bit(parts.at(0)) : QString();
        windowClass = parts.size() > 1 ? QString::fromLocal8Bit(parts.at(1)) : QString();
    }
    if (auto entry = index_->entryForWindowClass(instance, windowClass)) {
        return identityForEntry(*entry, pid);
    }
    const auto process = readProcessSnapshot(pid);
    if (process) {
        if (auto entry = index_->entryForExecutable(process->executable)) {
            return identityForEntry(*entry, pid);
        }
    }
    // No desktop entry: the window class names the application, as window managers group it.
    RunningApplication application;
    application.processIdentifier = pid;
    if (process && !process->executable.isEmpty()) {
        application.executableLocation = process->executable;
    }
    if (!windowClass.isEmpty()) {
        application.bundleIdentifier = windowClass;
        application.localizedName = windowClass;
    } else if (!instance.isEmpty()) {
        application.bundleIdentifier = instance;
        application.localizedName = instance;
    } else if (process && !process->executable.isEmpty()) {
        application.bundleIdentifier = QFileInfo(process->executable).fileName();
        application.localizedName = application.bundleIdentifier;
    }
    return application;
}

std::optional<RunningApplication> WorkspaceX11::frontmostApplication() const {
    if (!isAvailable()) {
        return std::nullopt;
    }
    return activeApplication_;
}

std::vector<RunningApplication> WorkspaceX11::runningApplications() const {
    std::vector<RunningApplication> applications;
    if (!isAvailable()) {
        return applications;
    }
    for (const uint32_t window : clientOrder_) {
        auto client = clients_.find(window);
        if (client == clients_.end() || client->second.application.bundleIdentifier.isEmpty()) {
            continue;
        }
        if (std::find(applications.begin(), applications.end(), client->second.application) == applications.end()) {
            applications.push_back(client->second.application);
        }
    }
    if (options_.ownApplication) {
        RunningApplication own = *options_.ownApplication;
        own.processIdentifier = getpid();
        if (std::find(applications.begin(), applications.end(), own) == applications.end()) {
            applications.insert(applications.begin(), own);
        }
    }
    return applications;
}

std::optional<RunningApplication> WorkspaceX11::runningApplication(int64_t processIdentifier) const {
    if (!isAvailable() || processIdentifier <= 0) {
        return std::nullopt;
    }
    for (auto& application : runningApplications()) {
        if (application.processIdentifier == processIdentifier) {
            return application;
        }
    }
    // A process without a window is still an application when it runs the program of a desktop entry.
    if (const auto process = readProcessSnapshot(processIdentifier)) {
        if (auto entry = index_->entryForExecutable(process->executable)) {
            return identityForEntry(*entry, processIdentifier);
        }
    }
    return std::nullopt;
}

std::vector<uint32_t> WorkspaceX11::windowsOf(const RunningApplication& application) const {
    std::vector<uint32_t> windows;
    for (const uint32_t window : clientOrder_) {
        auto client = clients_.find(window);
        // Whichever of the application's processes shows it: a program that runs a process per window (a
        // terminal, a document viewer) is one application, and the window in front may be any process's.
        if (client != clients_.end() && !application.bundleIdentifier.isEmpty() &&
            client->second.application.bundleIdentifier == application.bundleIdentifier) {
            windows.push_back(window);
        }
    }
    return windows;
}

bool WorkspaceX11::hide(const RunningApplication& application) {
    if (!isAvailable()) {
        return false;
    }
    const auto windows = windowsOf(application);
    for (const uint32_t window : windows) {
        x_->sendRootMessage(window, x_->atom("WM_CHANGE_STATE"), {kIconicState, 0, 0, 0, 0});
    }
    if (!windows.empty() && activeApplication_ && activeApplication_->bundleIdentifier == application.bundleIdentifier) {
        tracker_.forgetFront();
    }
    return !windows.empty();
}

bool WorkspaceX11::activate(const RunningApplication& application) {
    if (!isAvailable()) {
        return false;
    }
    const auto windows = windowsOf(application);
    if (windows.empty()) {
        return false;
    }
    // The window the user had in front last, else the newest one.
    uint32_t target = windows.back();
    uint64_t newest = 0;
    for (const uint32_t window : windows) {
        const uint64_t lastActive = clients_.at(window).lastActive;
        if (lastActive > newest) {
            newest = lastActive;
            target = window;
        }
    }
    x_->sendRootMessage(target, x_->atom("_NET_ACTIVE_WINDOW"), {kEwmhSourcePager, XCB_CURRENT_TIME, activeWindow_, 0, 0});
    return true;
}

std::optional<QString> WorkspaceX11::applicationLocation(const QString& bundleIdentifier) const {
    if (auto application = installedApplication(bundleIdentifier)) {
        return std::move(application->location);
    }
    return std::nullopt;
}

std::optional<InstalledApplication> WorkspaceX11::installedApplication(const QString& bundleIdentifier) const {
    if (bundleIdentifier.isEmpty()) {
        return std::nullopt;
    }
    if (const auto& own = options_.ownApplication; own && own->bundleIdentifier == bundleIdentifier && own->bundleLocation) {
        return InstalledApplication{own->bundleIdentifier, own->localizedName, *own->bundleLocation, {}};
    }
    for (const auto& entry : index_->applications(true)) {
        if (mappedIdentityForDesktopId(entry.id).bundleIdentifier == bundleIdentifier) {
            const RunningApplication identity = identityForEntry(entry, 0);
            return InstalledApplication{identity.bundleIdentifier, identity.localizedName, entry.path, entry.icon};
        }
    }
    return std::nullopt;
}

std::vector<InstalledApplication> WorkspaceX11::installedApplications() const {
    std::vector<InstalledApplication> installed;
    for (const auto& entry : index_->applications(false)) {
        const RunningApplication identity = identityForEntry(entry, 0);
        installed.push_back({identity.bundleIdentifier, identity.localizedName, entry.path, entry.icon});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(installed.begin(), installed.end(),
                     [&](const auto& a, const auto& b) { return collator.compare(a.localizedName, b.localizedName) < 0; });
    return installed;
}

std::optional<InstalledApplication> WorkspaceX11::installedApplicationAt(const QString& location) const {
    const QString path = QFileInfo(location).absoluteFilePath();
    // A program may be large and is never read.
    if (path.endsWith(QLatin1String(".desktop"))) {
        auto entry = readEntryFile(path, localeKeys_);
        if (!entry || !entry->isApplication() || entry->hidden) {
            return std::nullopt;
        }
        entry->id = desktopIdOfPath(path, applicationDirs_);
        const RunningApplication identity = identityForEntry(*entry, 0);
        return InstalledApplication{identity.bundleIdentifier, identity.localizedName, path, entry->icon};
    }
    const QFileInfo program(path);
    if (!program.isFile() || !program.isExecutable()) {
        return std::nullopt;
    }
    const QString canonical = program.canonicalFilePath();
    if (const auto entry = index_->entryForExecutable(canonical)) {
        const RunningApplication identity = identityForEntry(*entry, 0);
        return InstalledApplication{identity.bundleIdentifier, identity.localizedName, entry->path, entry->icon};
    }
    for (const uint32_t window : clientOrder_) {
        const auto client = clients_.find(window);
        if (client == clients_.end()) {
            continue;
        }
        const RunningApplication& application = client->second.application;
        if (!application.bundleIdentifier.isEmpty() && application.executableLocation &&
            QFileInfo(*application.executableLocation).canonicalFilePath() == canonical) {
            return InstalledApplication{application.bundleIdentifier, application.localizedName, path, QString()};
        }
    }
    return std::nullopt;
}

std::optional<QIcon> WorkspaceX11::iconForFile(const QString& location) const {
    // Only desktop entries name icons; a program is never read.
    if (!location.endsWith(QLatin1String(".desktop"))) {
        return std::nullopt;
    }
    const auto entry = readEntryFile(location, {});
    if (!entry || entry->icon.isEmpty()) {
        return std::nullopt;
    }
    // The theme knows the user's icon set; without a GUI platform it cannot be asked.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && !QDir::isAbsolutePath(entry->icon)) {
        const QIcon themed = QIcon::fromTheme(entry->icon);
        if (!themed.isNull()) {
            return themed;
        }
    }
    if (const auto path = iconFilePath(entry->icon, dataDirs_)) {
        return QIcon(*path);
    }
    return std::nullopt;
}

void WorkspaceX11::openApplication(const QString& location, const QList<QUrl>& urls, const OpenConfiguration& configuration,
                                   OpenCompletion completion) {
    const QStringList localeKeys = options_.localeKeys ? *options_.localeKeys : desktopEntryLocaleKeys(messagesLocaleName());
    const auto entry = readEntryFile(location, localeKeys);
    if (!entry || !entry->isApplication() || entry->hidden) {
        complete(completion, QStringLiteral("No application at ") + location);
        return;
    }
    const auto command = expandExec(*entry, urls);
    if (!command) {
        complete(completion, QStringLiteral("The application at ") + location + QStringLiteral(" has no usable Exec line"));
        return;
    }
    QProcess process;
    process.setProgram(command->first());
    process.setArguments(command->mid(1));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DESKTOP_STARTUP_ID"));
    if (!configuration.activates) {
        // Startup notification with the user time 0: window managers then map the new windows without
        // giving them the focus.
        environment.insert(QStringLiteral("DESKTOP_STARTUP_ID"),
                           QStringLiteral("PlumLoft-%1-%2_TIME0")
                               .arg(getpid())
                               .arg(static_cast<qint64>(Clock::current().now().timeIntervalSince1970() * 1000)));
    }
    process.setProcessEnvironment(environment);
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        complete(completion,
                 QStringLiteral("Could not start ") + command->first() + QStringLiteral(": ") + process.errorString());
        return;
    }
    complete(completion, QString());
}

bool WorkspaceX11::openURL(const QUrl& url) {
    // Settings-pane addresses of another operating system have no handler here.
    if (!url.isValid() || url.scheme().isEmpty() || url.scheme().startsWith(QLatin1String("x-apple"))) {
        return false;
    }
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return QDesktopServices::openUrl(url);
    }
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
}

}  // namespace plumloft
