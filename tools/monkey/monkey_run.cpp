#include "tools/monkey/monkey_run.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <memory>

#include "PlumLoft/browser/testing/web_socket_test_client.h"
#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/testing/rules.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/x11/x11_connection.h"
#include "tools/desktop_test_support.h"
#include "tools/monkey/monkey_desktop.h"
#include "tools/monkey/monkey_faults.h"
#include "tools/seeded_profile.h"

namespace plumloft::monkey {

namespace {

constexpr char kPasscode[] = "2580";
// A sanitizer build starts several times slower than a normal one.
constexpr int kStartLimitMs = 90000;
constexpr int kProbeIntervalMs = 1000;
// How long a quit the application decided on may take to end the process: a sanitizer build checks for leaks
// at exit, which takes seconds on a large heap.
constexpr int kExitLimitMs = 60000;
// How long the tray's menu may take to open before the action goes on without it.
constexpr int kMenuWaitMs = 3000;
// Windows smaller than this each way (a tooltip's shadow, a helper) take no actions.
constexpr int kMinimumSide = 16;
// A run that restarts the application this often is stuck in a loop of quits; it ends as a failure.
constexpr int kRestartLimit = 40;
// The gallery's bar with the screen picker: clicks stay below it, so that a page's run stays on its page.
constexpr int kGalleryBarHeight = 56;
// The main window's sidebar rows: Websites, Kivo, Daily goal, the groups.
constexpr int kSidebarRows = 7;
// What the log says when the application has decided to end (quit, uninstall, erase and relaunch).
constexpr char kDecidedToEnd[] = "Application will terminate";

QString signalName(int signal) {
    const char* name = sigabbrev_np(signal);
    return name ? QStringLiteral("SIG") + QString::fromLatin1(name) : QStringLiteral("signal %1").arg(signal);
}

// The process ids whose parent is this process.
QSet<pid_t> ownChildren() {
    QSet<pid_t> children;
    const pid_t self = ::getpid();
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number) {
            continue;
        }
        const QByteArray stat = testing::readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        // "pid (comm) state ppid ...": the command may hold blanks and parentheses, so read after the last ')'.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == self) {
            children.insert(pid);
        }
    }
    return children;
}

class Run {
public:
    explicit Run(const RunOptions& options)
        : options_(options),
          source_(options.seed, options.target),
          // The tray sits at the top right of the screen, as in the desktop tests.
          desktop_({.tray = application() ? testing::TrayPlace::topRight : testing::TrayPlace::none,
                    .program = options.program.isEmpty() ? defaultProgram() : options.program}) {}

    RunOutcome go() {
        QElapsedTimer clock;
        clock.start();
        // The records of an earlier run of the same seed make way.
        QDir(options_.outputFolder).removeRecursively();
        QDir().mkpath(options_.outputFolder);
        actionsFile_.setFileName(QDir(options_.outputFolder).filePath(QStringLiteral("actions.log")));
        actionsFile_.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
        outputFile_.setFileName(QDir(options_.outputFolder).filePath(QStringLiteral("application-output.log")));
        outputFile_.open(QIODevice::WriteOnly | QIODevice::Truncate);
        note(QStringLiteral("seed %1, %2 s, %3").arg(options_.seed).arg(options_.seconds).arg(replayCommand(options_)));

        QString failure = setUp();
        if (failure.isEmpty()) {
            failure = drive();
        }
        finish(failure);
        outcome_.seconds = clock.elapsed() / 1000.0;
        return outcome_;
    }

private:
    bool application() const { return options_.target == Target::application; }

    // --- Setting up ---

    QString setUp() {
        if (const auto missing = desktop_.missingPrograms()) {
            return *missing;
        }
        program_ = options_.program.isEmpty() ? defaultProgram() : options_.program;
        if (!QFile::exists(program_)) {
            return QStringLiteral("no program at ") + program_;
        }
        if (application()) {
            if (const QString error = seedProfile(); !error.isEmpty()) {
                return error;
            }
        }
        QString error;
        if (!desktop_.start(&error)) {
            return error;
        }
        pinger_ = WindowPinger::open(desktop_.session().displayName());
        if (!pinger_) {
            return QStringLiteral("cannot open the display to ping the application");
        }
        // Links the application opens go nowhere: no browser or file manager starts on the monkey's desktop. (The
        // desktop puts the profile's bin ahead of the PATH.)
        const QString xdgOpen = desktop_.home().path() + QStringLiteral("/bin/xdg-open");
        if (!testing::writeFile(xdgOpen, "#!/bin/sh\nexit 0\n") ||
            !QFile::setPermissions(xdgOpen, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
            return QStringLiteral("cannot write ") + xdgOpen;
        }
        testing::hearDeskKivo(desktop_);
        addSanitizerOptions();
        crashReports_ = std::make_unique<NewFiles>(desktop_.home().dataHome() + QStringLiteral("/PlumLoft/crash-reports"));
        for (const QString& prefix : sanitizerLogPrefixes(desktop_.applicationEnvironment())) {
            const QFileInfo info(prefix);
            sanitizerLogs_.push_back(std::make_unique<NewFiles>(info.absolutePath(), info.fileName() + QLatin1Char('.')));
        }
        // The application's erase-and-relaunch starts its successor detached; it becomes a child of this process
        // instead of the system's, so that it can be told from everything else and ended.
        ::prctl(PR_SET_CHILD_SUBREAPER, 1);
        return startApplication();
    }

    QString seedProfile() {
        Defaults& shared = sharedDefaults();
        testing::seedReturningUser(shared);
        // "Quit" is refused with an alert that offers the settings; the settings are behind the passcode.
        shared.setBool(QStringLiteral("disableQuit"), true);
        RizovOdurivInstance group = testing::group(QStringLiteral("Focus"), {testing::contains(QStringLiteral("news.example"))});
        group.apps = {testing::app(QStringLiteral("org.example.FocusTimer"), QStringLiteral("Focus Timer"))};
        GroupListDocument::save(shared, {group});
        if (!testing::seedPasscodeLock(shared, QString::fromLatin1(kPasscode))) {
            return QStringLiteral("cannot store the passcode");
        }
        if (!testing::seedPairedKivos(shared, {testing::deskKivo()})) {
            return QStringLiteral("cannot write the profile's settings");
        }
        // An application the choosers list by its desktop entry.
        testing::writeFile(desktop_.home().dataHome() + QStringLiteral("/applications/org.example.FocusTimer.desktop"),
                           "[Desktop Entry]\nType=Application\nName=Focus Timer\nExec=true\n");
        return {};
    }

    // The sanitizer settings of tools/run-sanitizers, unless the caller chose others; a program built without a
    // sanitizer ignores them.
    void addSanitizerOptions() {
        const QString suppressions = testing::sourceDir() + QStringLiteral("/tools/sanitizers/");
        const std::pair<const char*, QString> defaults[] = {
            {"ASAN_OPTIONS", QStringLiteral("detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:"
                                            "check_initialization_order=1:abort_on_error=1")},
            {"LSAN_OPTIONS", QStringLiteral("suppressions=%1lsan.supp:print_suppressions=0").arg(suppressions)},
            {"UBSAN_OPTIONS", QStringLiteral("suppressions=%1ubsan.supp:print_stacktrace=1:halt_on_error=1").arg(suppressions)},
        };
        for (const auto& [variable, value] : defaults) {
            if (!qEnvironmentVariableIsSet(variable)) {
                desktop_.setEnvironment(QString::fromLatin1(variable), value);
            }
        }
    }

    QString startApplication() {
        knownChildren_ = ownChildren();
        QStringList arguments;
        if (!application()) {
            arguments << QStringLiteral("--gallery") << QStringLiteral("--gallery-page") << options_.galleryPage;
        }
        decidedBefore_ = log().count(kDecidedToEnd);
        outputSeen_ = desktop_.output().size();
        said_.clear();
        decidedAt_.reset();
        socket_.reset();
        socketAnsweredAt_.reset();
        pinger_->cancel();
        // The application is ready once its status item ticked; the gallery once its window is shown.
        const bool started = desktop_.startApplication(arguments, application() ? testing::Desktop::kReadyLine : QByteArray());
        startedAt_ = nowMs();
        if (!started && app().error() == QProcess::FailedToStart) {
            return QStringLiteral("the application did not start: ") + app().errorString();
        }
        pid_ = app().processId();
        note(QStringLiteral("started %1 (pid %2)").arg(program_).arg(pid_));
        const bool ready = started && (application() || desktop_.waitForWindow([](const testing::Window&) { return true; }));
        if (const auto found = fault()) {
            return *found;
        }
        if (!ready) {
            return QStringLiteral("the application did not become ready");
        }
        return fault().value_or(QString());
    }

    QProcess& app() { return desktop_.application(); }

    // --- Driving ---

    QString drive() {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < options_.seconds * 1000) {
            const Action action = source_.next();
            const QString done = perform(action);
            record(QStringLiteral("#%1 %2 %3").arg(action.step).arg(QLatin1String(kindName(action.kind)), done));
            ++outcome_.actions;
            if (const auto found = restAndWatch(action.restMs)) {
                return *found;
            }
        }
        return {};
    }

    // Rests, watching; the fault found, if any. A quit the application decided on starts it again.
    std::optional<QString> restAndWatch(int milliseconds) {
        const int64_t until = nowMs() + milliseconds;
        do {
            if (const auto found = fault()) {
                return found;
            }
            if (app().state() == QProcess::NotRunning) {
                if (const QString failure = restart(); !failure.isEmpty()) {
                    return failure;
                }
            }
            probe();
            if (const auto found = fault()) {
                return found;
            }
            testing::runEventsFor(int(std::clamp<int64_t>(until - nowMs(), 0, 50)));
        } while (nowMs() < until);
        return std::nullopt;
    }

    QString restart() {
        if (++outcome_.restarts > kRestartLimit) {
            return QStringLiteral("the application quit %1 times; the run cannot go on").arg(kRestartLimit);
        }
        // What it started to take its place, or the detached helpers of its last moments: a detached start has
        // handed its program to this process (the subreaper) by the time it returns, so before the application ended.
        for (const pid_t pid : ownChildren() - knownChildren_) {
            note(QStringLiteral("ending process %1 that the application left behind").arg(pid));
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        note(QStringLiteral("the application ended on its own decision; starting it again"));
        return startApplication();
    }

    // --- What counts as a fault ---

    // The first fault found, every time once found: what finds it (new output, a new file) finds it once only.
    std::optional<QString> fault() {
        if (!fault_) {
            fault_ = newFault();
        }
        return fault_;
    }

    std::optional<QString> newFault() {
        {
            const QByteArray said = desktop_.output().mid(outputSeen_ + said_.size());
            if (!said.isEmpty()) {
                said_ += said;
                outputFile_.write(said);
                outputFile_.flush();
                if (const auto report = scanner_.feed(said)) {
                    return QStringLiteral("sanitizer report: ") + *report;
                }
            }
        }
        for (const auto& logs : sanitizerLogs_) {
            if (const auto file = logs->next()) {
                // Written into the profile, which goes with the run: the records keep it, once whole (the sanitizer
                // ends the process when it has written its report).
                testing::eventually([&] { return app().state() == QProcess::NotRunning; });
                keepFile(*file);
                const QByteArray text = testing::readFile(*file);
                SanitizerScanner scanner;
                return QStringLiteral("sanitizer report in %1: %2").arg(*file, scanner.feed(text).value_or(reportSummary(text)));
            }
        }
        if (crashReports_) {
            if (const auto file = crashReports_->next()) {
                return QStringLiteral("crashed: ") + keepCrashReport(*file);
            }
        }
        if (app().state() == QProcess::NotRunning && !crashReportsOnly_) {
            if (app().exitStatus() == QProcess::CrashExit) {
                // Its crash report says more than the signal; the handler wrote it before the process died.
                if (crashReports_) {
                    if (const auto file = crashReports_->next()) {
                        return QStringLiteral("crashed: ") + keepCrashReport(*file);
                    }
                }
                return QStringLiteral("crashed on %1").arg(signalName(app().exitCode()));
            }
            if (app().exitCode() != 0) {
                return QStringLiteral("exited with status %1").arg(app().exitCode());
            }
            if (application() && !decidedToEnd()) {
                return QStringLiteral("went away: exited with status 0 without deciding to quit");
            }
            return std::nullopt;
        }
        if (pinger_) {
            pinger_->poll();
            if (const auto waiting = pinger_->waitingMs(); waiting && *waiting > options_.hangLimitMs) {
                const auto target = pinger_->target();
                const auto windows = pingableWindows(x11(), pid_);
                if (std::find(windows.begin(), windows.end(), *target) != windows.end()) {
                    keepStacks();
                    return QStringLiteral("hang: the main thread left a ping of window 0x%1 (%2) unanswered for %3 ms")
                        .arg(*target, 0, 16)
                        .arg(describeWindow(x11(), *target))
                        .arg(*waiting);
                }
                pinger_->cancel();
            }
        }
        return socketFault_;
    }

    // Pings one of the application's windows and asks its WebSocket server about a page, once a second.
    void probe() {
        if (app().state() != QProcess::Running || nowMs() - lastProbe_ < kProbeIntervalMs) {
            return;
        }
        lastProbe_ = nowMs();
        if (!pinger_->waitingMs()) {
            if (const std::vector<uint32_t> windows = pingableWindows(x11(), pid_); !windows.empty()) {
                pinger_->ping(windows[size_t(pingTurn_++) % windows.size()]);
            }
        }
        if (!application()) {
            return;
        }
        // Its server closes once it decided to quit: silence then is no hang, but a quit that never ends is.
        if (decidedToEnd()) {
            decidedAt_ = decidedAt_.value_or(nowMs());
            if (nowMs() - *decidedAt_ > kExitLimitMs) {
                keepStacks();
                socketFault_ = QStringLiteral("hang: still running %1 ms after deciding to quit").arg(nowMs() - *decidedAt_);
            }
            return;
        }
        probeSocket();
    }

    // Its log says so, unless its settings (and with them the log) were just erased; what it printed says so too.
    bool decidedToEnd() const { return log().count(kDecidedToEnd) > decidedBefore_ || said_.contains(kDecidedToEnd); }

    void probeSocket() {
        // Until the server has said where it listens, only the start limit below applies.
        const auto port = socket_ ? std::nullopt : desktop_.webSocketPort(0);
        if (port) {
            auto connection = testing::WebSocketTestClient::connect(*port, {}, std::chrono::milliseconds(options_.hangLimitMs));
            socket_ = std::move(connection.client);
        }
        if (socket_) {
            const int64_t asked = nowMs();
            socket_->sendText(R"({"type":"getConfig","url":"https://monkey.invalid/"})");
            // Broadcasts (a refresh request) may come before the answer.
            std::optional<std::string> reply;
            while ((reply = socket_->receive(
                        std::chrono::milliseconds(std::max<int64_t>(1, options_.hangLimitMs - (nowMs() - asked))))) &&
                   (reply->find("shouldRefreshConfig") != std::string::npos ||
                    reply->find("blockScheduleIsInactive") != std::string::npos)) {
            }
            if (reply) {
                if (!socketAnsweredAt_) {
                    note(QStringLiteral("its WebSocket server answers"));
                }
                socketAnsweredAt_ = nowMs();
                return;
            }
            socket_.reset();
            if (nowMs() - asked >= options_.hangLimitMs) {
                keepStacks();
                socketFault_ =
                    QStringLiteral("hang: the WebSocket server left a getConfig unanswered for %1 ms").arg(nowMs() - asked);
                return;
            }
        }
        const int64_t since = socketAnsweredAt_.value_or(startedAt_);
        const int64_t limit = socketAnsweredAt_ ? options_.hangLimitMs : kStartLimitMs;
        if (nowMs() - since > limit) {
            socketFault_ = socketAnsweredAt_
                               ? QStringLiteral("hang: the WebSocket server stopped answering for %1 ms").arg(nowMs() - since)
                               : QStringLiteral("the WebSocket server never answered");
        }
    }

    // --- Actions ---

    X11Connection& x11() { return desktop_.session().inspector(); }

    std::optional<QByteArray> xdotool(const QStringList& arguments) {
        return desktop_.session().run(QStringLiteral("xdotool"), arguments);
    }

    static QString at(QPoint p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); }

    QStringList moveTo(QPoint p) { return {QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())}; }

    // The window an action goes to: mostly the topmost (a sheet, a menu or an alert over the others), else any.
    const testing::Window* chooseWindow(const std::vector<testing::Window>& windows, double u) const {
        if (windows.empty()) {
            return nullptr;
        }
        if (u < 0.6) {
            return &windows.front();
        }
        return &windows[std::min(windows.size() - 1, size_t((u - 0.6) / 0.4 * double(windows.size())))];
    }

    // Where actions may land in a window: in the gallery, below its bar.
    QRect area(const testing::Window& window) const {
        if (!application() && window.name.endsWith(QStringLiteral("gallery"))) {
            return window.frame.adjusted(0, kGalleryBarHeight, 0, 0);
        }
        return window.frame;
    }

    static QPoint pointIn(const QRect& rect, double x, double y) {
        return {rect.left() + int(x * rect.width()), rect.top() + int(y * rect.height())};
    }

    // The place `pick` of the way through the clickable places of `rect`; the action's own point when there are none.
    QPoint clickablePoint(const QRect& rect, const Action& a) {
        const std::vector<QPoint> places = clickablePlaces(desktop_.screenshot(), rect);
        if (places.empty()) {
            return pointIn(rect, a.x, a.y);
        }
        return places[std::min(places.size() - 1, size_t(a.x * double(places.size())))];
    }

    QString describe(const testing::Window& window) const {
        return QStringLiteral("in \"%1\" %2x%3%4")
            .arg(window.name)
            .arg(window.frame.width())
            .arg(window.frame.height())
            .arg(window.popup ? QStringLiteral(" (popup)") : QString());
    }

    // The tray's panel, which holds only the application's icon; it stays where it is, so it is looked up once.
    std::optional<QRect> trayIcon() {
        if (!application()) {
            return std::nullopt;
        }
        if (!tray_) {
            tray_ = desktop_.tray();
        }
        return tray_;
    }

    std::optional<testing::Window> mainWindow(const std::vector<testing::Window>& windows) const {
        const auto main = std::find_if(windows.begin(), windows.end(), [](const testing::Window& window) {
            return !window.popup && testing::isMainWindow(window);
        });
        return main == windows.end() ? std::nullopt : std::optional(*main);
    }

    QString perform(const Action& a) {
        // Topmost first: the popups, then the managed windows from the top of the stack down.
        std::vector<testing::Window> windows = desktop_.windows();
        std::reverse(windows.begin(), windows.end());
        std::erase_if(windows,
                      [](const testing::Window& w) { return w.frame.width() < kMinimumSide || w.frame.height() < kMinimumSide; });
        // The tray icon has actions of its own; as a window it would take most clicks, being on top.
        if (const auto tray = trayIcon()) {
            std::erase_if(windows, [&](const testing::Window& window) { return tray->contains(window.frame); });
        }
        const testing::Window* window = chooseWindow(windows, a.window);
        // With every window closed, a user brings the application back: the show-window hotkey (the tray in the
        // gallery has no part).
        const auto needWindow = [&]() -> std::optional<QString> {
            if (window) {
                return std::nullopt;
            }
            if (!application()) {
                return QStringLiteral("(no window)");
            }
            xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+s")});
            return QStringLiteral("(no window) alt+shift+s");
        };
        switch (a.kind) {
        case ActionKind::clickInk:
        case ActionKind::doubleClick:
        case ActionKind::rightClick: {
            if (auto none = needWindow()) {
                return *none;
            }
            const QPoint p = clickablePoint(area(*window), a);
            QStringList arguments = moveTo(p) << QStringLiteral("click");
            if (a.kind == ActionKind::doubleClick) {
                arguments << QStringLiteral("--repeat") << QStringLiteral("2") << QStringLiteral("--delay")
                          << QStringLiteral("90");
            }
            arguments << (a.kind == ActionKind::rightClick ? QStringLiteral("3") : QStringLiteral("1"));
            xdotool(arguments);
            return at(p) + QLatin1Char(' ') + describe(*window);
        }
        case ActionKind::clickAnywhere: {
            if (auto none = needWindow()) {
                return *none;
            }
            const QPoint p = pointIn(area(*window), a.x, a.y);
            xdotool(moveTo(p) << QStringLiteral("click") << QStringLiteral("1"));
            return at(p) + QLatin1Char(' ') + describe(*window);
        }
        case ActionKind::drag: {
            if (auto none = needWindow()) {
                return *none;
            }
            const QRect rect = area(*window);
            const QPoint from = clickablePoint(rect, a);
            const QPoint to = pointIn(rect, a.x2, a.y2);
            const QPoint middle = (from + to) / 2;
            xdotool(moveTo(from) << QStringLiteral("mousedown") << QStringLiteral("1") << QStringLiteral("sleep")
                                 << QStringLiteral("0.05") << moveTo(middle) << QStringLiteral("sleep") << QStringLiteral("0.05")
                                 << moveTo(to) << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mouseup")
                                 << QStringLiteral("1"));
            return at(from) + QStringLiteral(" to ") + at(to) + QLatin1Char(' ') + describe(*window);
        }
        case ActionKind::wheel: {
            if (auto none = needWindow()) {
                return *none;
            }
            const QPoint p = pointIn(area(*window), a.x, a.y);
            static constexpr int kButtons[] = {4, 4, 4, 4, 5, 5, 5, 5, 6, 7};
            const int button = kButtons[a.choice % 10];
            const int turns = 1 + int((a.choice / 10) % 6);
            xdotool(moveTo(p) << QStringLiteral("click") << QStringLiteral("--repeat") << QString::number(turns)
                              << QStringLiteral("--delay") << QStringLiteral("20") << QString::number(button));
            return QStringLiteral("%1 x%2 at %3 %4").arg(button).arg(turns).arg(at(p), describe(*window));
        }
        case ActionKind::hover: {
            if (auto none = needWindow()) {
                return *none;
            }
            const QPoint p = pointIn(area(*window), a.x, a.y);
            xdotool(moveTo(p));
            return at(p) + QLatin1Char(' ') + describe(*window);
        }
        case ActionKind::key: {
            const QString key = QString::fromLatin1(monkeyKeys()[a.choice % monkeyKeys().size()]);
            xdotool({QStringLiteral("key"), key});
            return key;
        }
        case ActionKind::typeText: {
            const QString word = wordOf(a);
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), word});
            return QLatin1Char('"') + word + QLatin1Char('"');
        }
        case ActionKind::typePasscode:
            xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QString::fromLatin1(kPasscode)});
            return QString::fromLatin1(kPasscode);
        case ActionKind::shortcut: {
            const QString key = QString::fromLatin1(monkeyShortcuts()[a.choice % monkeyShortcuts().size()]);
            xdotool({QStringLiteral("key"), key});
            return key;
        }
        case ActionKind::showWindow:
            xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+s")});
            return QStringLiteral("alt+shift+s");
        case ActionKind::sidebarRow: {
            const auto main = mainWindow(windows);
            if (!main) {
                xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+s")});
                return QStringLiteral("(no main window) alt+shift+s");
            }
            const int row = int(a.choice % kSidebarRows);
            const QPoint p = testing::sidebarRow(main->frame, row);
            xdotool(moveTo(p) << QStringLiteral("click") << QStringLiteral("1"));
            return QStringLiteral("row %1 at %2").arg(row).arg(at(p));
        }
        case ActionKind::trayClick:
        case ActionKind::trayMenu: {
            const auto tray = trayIcon();
            if (!tray) {
                return QStringLiteral("(no tray)");
            }
            const QPoint p = tray->center();
            if (a.kind == ActionKind::trayClick) {
                xdotool(moveTo(p) << QStringLiteral("click") << QStringLiteral("1"));
                return at(p);
            }
            const std::vector<testing::Window> before = desktop_.windows();
            xdotool(moveTo(p) << QStringLiteral("click") << QStringLiteral("3"));
            const auto menu = desktop_.waitForWindow(testing::newSince(before), kMenuWaitMs);
            if (!menu) {
                return at(p) + QStringLiteral(", no menu");
            }
            // Its items, once drawn.
            desktop_.stillScreen(menu->frame);
            const QPoint item = clickablePoint(menu->frame, a);
            xdotool(moveTo(item) << QStringLiteral("click") << QStringLiteral("1"));
            return at(p) + QStringLiteral(", item at ") + at(item) + QLatin1Char(' ') + describe(*menu);
        }
        case ActionKind::clickOutside: {
            const QRect screen(0, 0, x11().screen()->width_in_pixels, x11().screen()->height_in_pixels);
            QPoint p = pointIn(screen, a.x, a.y);
            const auto tray = trayIcon();
            const bool covered =
                std::any_of(windows.begin(), windows.end(), [&](const testing::Window& w) { return w.frame.contains(p); }) ||
                (tray && tray->contains(p));
            if (covered) {
                p = QPoint(2, screen.height() - 2);
            }
            xdotool(moveTo(p) << QStringLiteral("click") << QStringLiteral("1"));
            return at(p);
        }
        }
        return {};
    }

    // --- Records ---

    QByteArray log() const { return desktop_.log(); }

    void note(const QString& line) {
        const QString stamped = QStringLiteral("[%1] ").arg(sinceStart(), 7) + line;
        actionsFile_.write(stamped.toUtf8() + '\n');
        actionsFile_.flush();
        if (options_.verbose) {
            std::printf("%s\n", qPrintable(stamped));
            std::fflush(stdout);
        }
    }

    void record(const QString& action) {
        note(action);
        outcome_.lastActions.push_back(action);
        while (outcome_.lastActions.size() > size_t(std::max(1, options_.lastActions))) {
            outcome_.lastActions.pop_front();
        }
    }

    QString sinceStart() {
        if (!runClock_.isValid()) {
            runClock_.start();
        }
        return QString::number(runClock_.elapsed() / 1000.0, 'f', 2);
    }

    // The stacks of every thread of the hung application, for the records; gdb may be missing.
    void keepStacks() {
        QProcess gdb;
        gdb.setStandardOutputFile(QDir(options_.outputFolder).filePath(QStringLiteral("hang-stacks.txt")));
        gdb.setStandardErrorFile(QProcess::nullDevice());
        gdb.start(QStringLiteral("gdb"), {QStringLiteral("-p"), QString::number(pid_), QStringLiteral("-batch"),
                                          QStringLiteral("-ex"), QStringLiteral("thread apply all bt 40")});
        if (!gdb.waitForFinished(90000)) {
            gdb.kill();
            gdb.waitForFinished(3000);
        }
    }

    // Keeps the report with its frames named; its summary.
    QString keepCrashReport(const QString& path) {
        const CrashReport report = readCrashReport(testing::readFile(path), program_, addr2line);
        QFile kept(QDir(options_.outputFolder).filePath(QFileInfo(path).fileName()));
        if (kept.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            kept.write(report.text.toUtf8() + '\n');
        }
        return report.summary + QStringLiteral(" (") + kept.fileName() + QLatin1Char(')');
    }

    static void copyFolder(const QString& from, const QString& to) {
        QDir().mkpath(to);
        for (const QFileInfo& entry : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString target = QDir(to).filePath(entry.fileName());
            if (entry.isDir()) {
                copyFolder(entry.filePath(), target);
            } else {
                QFile::copy(entry.filePath(), target);
            }
        }
    }

    void keepFile(const QString& path) {
        QFile::remove(QDir(options_.outputFolder).filePath(QFileInfo(path).fileName()));
        QFile::copy(path, QDir(options_.outputFolder).filePath(QFileInfo(path).fileName()));
    }

    void finish(const QString& failure) {
        if (!failure.isEmpty() && desktop_.session().displayName().size()) {
            desktop_.screenshot().save(QDir(options_.outputFolder).filePath(QStringLiteral("failure.png")));
        }
        QString reason = failure;
        if (app().state() != QProcess::NotRunning) {
            // Asked as a session ends it; it may refuse (its quit protection), and is then killed.
            desktop_.endApplication();
            // What it reports on the way out (a leak, a fault in its teardown) counts too; how it ended does not.
            crashReportsOnly_ = true;
            if (const auto found = newFault(); found && reason.isEmpty()) {
                reason = QStringLiteral("at exit: ") + *found;
            }
        }
        for (const pid_t pid : ownChildren() - knownChildren_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        keepFile(desktop_.home().logFilePath());
        if (!reason.isEmpty()) {
            // The settings as the application left them: a replay may need them when the seed alone does not bring
            // the application to the same state.
            copyFolder(desktop_.home().configHome(), QDir(options_.outputFolder).filePath(QStringLiteral("profile-config")));
        }
        outcome_.passed = reason.isEmpty();
        outcome_.reason = reason;
        note(reason.isEmpty() ? QStringLiteral("passed") : QStringLiteral("FAILED: ") + reason);
    }

    RunOptions options_;
    ActionSource source_;
    RunOutcome outcome_;
    // The desktop, the profile and the application on it.
    testing::Desktop desktop_;
    std::unique_ptr<WindowPinger> pinger_;
    QString program_;
    // How much of the application's output, over all its starts, came before its present start.
    qsizetype outputSeen_ = 0;
    int64_t pid_ = 0;
    int64_t startedAt_ = 0;
    qsizetype decidedBefore_ = 0;
    // What the running application printed since it started.
    QByteArray said_;
    std::optional<int64_t> decidedAt_;
    // Once the run has ended the application itself, its exit says nothing.
    bool crashReportsOnly_ = false;
    QSet<pid_t> knownChildren_;
    SanitizerScanner scanner_;
    std::unique_ptr<NewFiles> crashReports_;
    std::vector<std::unique_ptr<NewFiles>> sanitizerLogs_;
    std::unique_ptr<testing::WebSocketTestClient> socket_;
    std::optional<int64_t> socketAnsweredAt_;
    std::optional<QString> socketFault_;
    std::optional<QString> fault_;
    int64_t lastProbe_ = 0;
    uint64_t pingTurn_ = 0;
    std::optional<QRect> tray_;
    QFile actionsFile_;
    QFile outputFile_;
    QElapsedTimer runClock_;
};

}  // namespace

RunOutcome runMonkey(const RunOptions& options) {
    return Run(options).go();
}

QStringList galleryPages(const QString& program) {
    QProcess list;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Its own scratch home: the listing writes nothing of the caller's.
    QTemporaryDir home;
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        environment.insert(QString::fromLatin1(variable), home.path() + QLatin1Char('/') + QString::fromLatin1(variable));
    }
    list.setProcessEnvironment(environment);
    list.setStandardErrorFile(QProcess::nullDevice());
    list.start(program.isEmpty() ? defaultProgram() : program, {QStringLiteral("--gallery-list")});
    if (!list.waitForFinished(120000) || list.exitStatus() != QProcess::NormalExit || list.exitCode() != 0) {
        list.kill();
        list.waitForFinished(3000);
        return {};
    }
    QStringList pages;
    for (const QByteArray& line : list.readAllStandardOutput().split('\n')) {
        if (!line.trimmed().isEmpty()) {
            pages << QString::fromUtf8(line.trimmed());
        }
    }
    return pages;
}

QString defaultProgram() {
    return testing::binaryDir() + QStringLiteral("/bin/plumloft");
}

QString replayCommand(const RunOptions& options) {
    QString command = QStringLiteral("plumloft_monkey --seed %1 --seconds %2").arg(options.seed).arg(options.seconds);
    if (options.target == Target::gallery) {
        command += QStringLiteral(" --gallery-page \"%1\"").arg(options.galleryPage);
    }
    if (!options.program.isEmpty()) {
        command += QStringLiteral(" --program ") + options.program;
    }
    return command;
}

}  // namespace plumloft::monkey
