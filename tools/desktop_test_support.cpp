#include "tools/desktop_test_support.h"

#include <signal.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/foundation/defaults.h"
#include "platform/x11/x11_connection.h"

namespace plumloft::testing {
namespace {

// How long the application may take from its start to its ready line beside a full build on two cores, and from
// SIGTERM to its end (an instrumented build checks for leaks on the way).
constexpr int kStartDeadlineMs = 120000;
constexpr int kEndDeadlineMs = 60000;
// The application's "websocket_port" service setting.
const QString kPortVariable = QStringLiteral("PLUMLOFT_WEBSOCKET_PORT");
// What the application logs when its quit protection refuses SIGTERM.
constexpr QByteArrayView kRefusedToEnd = "Application termination blocked";
// How long the screen holds still once what an action set off has been drawn: longer than a frame of an animation
// of a starved client.
constexpr qint64 kStillMs = 300;
// How much of the log and the output a failed test prints; the whole of them is in its failure record.
constexpr qsizetype kPrintedTail = 6000;
// CTest's time limit counts from the program's start.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

QString describe(const QRect& area) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height());
}

QString shotsFolder() {
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QDir(binaryDir()).filePath(QStringLiteral("tests/") + program + QStringLiteral(".shots"));
}

}  // namespace

Desktop::Desktop(DesktopOptions options) : options_(std::move(options)) {
    app_.setProcessChannelMode(QProcess::MergedChannels);
}

Desktop::~Desktop() {
    endApplication();
}

std::optional<QString> Desktop::missingPrograms() const {
    QStringList programs{QStringLiteral("Xvfb"), QStringLiteral("openbox"), QStringLiteral("xdotool")};
    if (options_.tray != TrayPlace::none) {
        programs << QStringLiteral("trayer");
    }
    return XvfbSession::missingPrograms(programs + options_.programs);
}

bool Desktop::start(QString* error) {
    if (!session_.start(error)) {
        return false;
    }
    // The session's environment on its display only: no session bus, no Wayland, no forced Qt platform, and a
    // `systemctl` ahead of the PATH that refuses everything (no user service manager: no relaunch after a forced
    // quit).
    const QString bin = home_.path() + QStringLiteral("/bin");
    if (!writeFile(bin + QStringLiteral("/systemctl"), "#!/bin/sh\nexit 1\n") ||
        !QFile::setPermissions(bin + QStringLiteral("/systemctl"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        *error = QStringLiteral("cannot write ") + bin + QStringLiteral("/systemctl");
        return false;
    }
    QProcessEnvironment environment = session_.environment();
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    if (options_.productPort) {
        environment.remove(kPortVariable);
    } else {
        environment.insert(kPortVariable, QStringLiteral("0"));
    }
    for (const QString& name : environment_.keys()) {
        environment.insert(name, environment_.value(name));
    }
    for (const QString& name : unset_) {
        environment.remove(name);
    }
    environment_ = environment;

    if (options_.tray == TrayPlace::none) {
        return true;
    }
    // A tray docks the status item, so that it is no window of its own that could take the focus.
    const bool top = options_.tray == TrayPlace::topRight;
    if (!session_.startTray(top ? QStringLiteral("top") : QStringLiteral("bottom"),
                            top ? QStringLiteral("right") : QStringLiteral("left"))) {
        *error = QStringLiteral("the tray did not come up");
        return false;
    }
    return true;
}

void Desktop::setEnvironment(const QString& name, const QString& value) {
    environment_.insert(name, value);
    unset_.removeAll(name);
}

void Desktop::unsetEnvironment(const QString& name) {
    environment_.remove(name);
    // Before start() the session's environment, which would bring it back, is not merged in yet.
    unset_ << name;
}

QProcessEnvironment Desktop::applicationEnvironment() const {
    // An instrumented build writes what the sanitizers find into files of the profile, one a process, rather than
    // to a standard error nobody may read; also when the caller chose sanitizer options of its own.
    QProcessEnvironment environment = environment_;
    for (const QString& name : {QStringLiteral("ASAN_OPTIONS"), QStringLiteral("UBSAN_OPTIONS")}) {
        const QString options = environment.value(name);
        environment.insert(name, (options.isEmpty() ? QString() : options + QLatin1Char(':')) + QStringLiteral("log_path=") +
                                     sanitizerReportPrefix());
    }
    return environment;
}

bool Desktop::startApplication(const QStringList& arguments, const QByteArray& readyLine) {
    endApplication();
    app_.setProcessEnvironment(applicationEnvironment());
    const Waiting waiting =
        waitingFor(QStringLiteral("starting the application until its log says \"%1\"").arg(QString::fromUtf8(readyLine)));
    const qsizetype before = (log() + output()).count(readyLine);
    outputAtStart_ = output_.size();
    app_.start(options_.program.isEmpty() ? binaryDir() + QStringLiteral("/bin/plumloft") : options_.program, arguments);
    if (!app_.waitForStarted(kStartDeadlineMs)) {
        return false;
    }
    // A restarted application's log already holds the line of its first run.
    return readyLine.isEmpty() || waitForLog(readyLine, int(before) + 1, kStartDeadlineMs);
}

bool Desktop::endApplication() {
    if (app_.state() == QProcess::NotRunning) {
        return false;
    }
    const Waiting waiting = waitingFor(QStringLiteral("ending the application"));
    const qsizetype refusedBefore = log().count(kRefusedToEnd);
    ::kill(static_cast<pid_t>(app_.processId()), SIGTERM);
    // An instrumented build looks for leaks on the way out, which takes a while. A profile whose quitting is turned
    // off refuses, as it refuses a session's end, and is killed at once.
    const bool ended =
        eventually([&] { return app_.state() == QProcess::NotRunning || log().count(kRefusedToEnd) > refusedBefore; },
                   kEndDeadlineMs) &&
        app_.state() == QProcess::NotRunning;
    if (!ended) {
        app_.kill();
        app_.waitForFinished(kDeadlineMs);
    }
    output();
    return ended && app_.exitStatus() == QProcess::NormalExit && app_.exitCode() == 0;
}

QString Desktop::sanitizerReportPrefix() const {
    return home_.path() + QStringLiteral("/sanitizer");
}

QByteArray Desktop::sanitizerReports() const {
    const QFileInfo prefix(sanitizerReportPrefix());
    QByteArray reports;
    for (const QFileInfo& file :
         prefix.dir().entryInfoList({prefix.fileName() + QStringLiteral(".*")}, QDir::Files, QDir::Name)) {
        reports += readFile(file.filePath());
    }
    return reports;
}

QByteArray Desktop::log() const {
    return readFile(home_.logFilePath());
}

QByteArray Desktop::output() {
    if (app_.isOpen()) {
        output_ += app_.readAll();
    }
    return output_;
}

bool Desktop::waitForLog(const QByteArray& text, int count, int milliseconds) {
    const Waiting waiting = waitingFor(QStringLiteral("waiting for \"%1\" in the log").arg(QString::fromUtf8(text)));
    const auto found = [&] { return log().count(text) + output().count(text) >= count; };
    return eventually([&] { return found() || app_.state() == QProcess::NotRunning; }, milliseconds) && found();
}

std::optional<uint16_t> Desktop::webSocketPort(int milliseconds) {
    const Waiting waiting = waitingFor(QStringLiteral("waiting for the WebSocket server's port"));
    static const QRegularExpression started(QStringLiteral("Server has started at port (\\d+)"));
    std::optional<uint16_t> port;
    const auto said = [&] {
        const QString since = QString::fromUtf8(output().mid(outputAtStart_));
        QRegularExpressionMatch match;
        if (since.lastIndexOf(started, -1, &match) >= 0) {
            port = static_cast<uint16_t>(match.captured(1).toUInt());
        }
        return port.has_value();
    };
    eventually([&] { return said() || app_.state() == QProcess::NotRunning; }, milliseconds);
    return port;
}

std::vector<Window> Desktop::windows() {
    if (app_.state() == QProcess::NotRunning) {
        return {};
    }
    return session_.windowsOf(app_.processId());
}

std::optional<Window> Desktop::windowWhere(const WindowTest& test) {
    for (Window& window : windows()) {
        if (test(window)) {
            return std::move(window);
        }
    }
    return std::nullopt;
}

std::optional<Window> Desktop::waitForWindow(const WindowTest& test, int milliseconds) {
    const Waiting waiting = waitingFor(QStringLiteral("waiting for a window of the application"));
    std::optional<Window> found;
    eventually([&] { return (found = windowWhere(test)).has_value(); }, milliseconds);
    return found;
}

std::optional<Window> Desktop::focusWindow(const WindowTest& test, int milliseconds) {
    QDeadlineTimer deadline(milliseconds);
    const Waiting waiting = waitingFor(QStringLiteral("finding a window of the application and making it active"));
    // The window is looked for again when it went meanwhile: Qt may replace a window's X window as it sets it up.
    while (const auto found = waitForWindow(test, int(deadline.remainingTime()))) {
        if (session_.activate(found->id, int(deadline.remainingTime()))) {
            return session_.viewable(found->id).value_or(*found);
        }
        if (deadline.hasExpired()) {
            break;
        }
    }
    return std::nullopt;
}

bool Desktop::waitUntilGone(const Window& window, int milliseconds) {
    const Waiting waiting = waitingFor(QStringLiteral("waiting until the window \"%1\" is gone").arg(window.name));
    return eventually([&] { return !windowWhere([&](const Window& w) { return w.id == window.id; }); }, milliseconds);
}

bool Desktop::focus(uint32_t window) {
    return session_.activate(window);
}

std::optional<QRect> Desktop::tray() {
    const uint32_t panel = session_.clientWindow(QStringLiteral("panel"));
    const auto shown = panel ? session_.viewable(panel) : std::nullopt;
    return shown ? std::optional<QRect>(shown->frame) : std::nullopt;
}

QString Desktop::windowList() {
    QString list;
    for (const Window& w : windows()) {
        list += QStringLiteral("%1 \"%2\" %3,%4 %5x%6\n")
                    .arg(w.id)
                    .arg(w.name)
                    .arg(w.frame.x())
                    .arg(w.frame.y())
                    .arg(w.frame.width())
                    .arg(w.frame.height());
    }
    list += QStringLiteral("active: %1\n").arg(session_.activeWindow());
    return list;
}

bool Desktop::click(QPoint at, int button, const QString& held) {
    if (held.isEmpty()) {
        return session_.click(at, button);
    }
    return session_
        .run(QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("keydown"), held,
              QStringLiteral("click"), QString::number(button), QStringLiteral("keyup"), held})
        .has_value();
}

bool Desktop::move(QPoint to) {
    return session_
        .run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())})
        .has_value();
}

bool Desktop::drag(QPoint from, QPoint to) {
    // Through a point between, as a hand moves: a drag gesture starts only once the pointer has moved a little.
    const QPoint middle = (from + to) / 2;
    return session_
        .run(QStringLiteral("xdotool"),
             {QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()), QStringLiteral("mousedown"),
              QStringLiteral("1"), QStringLiteral("mousemove"), QString::number(middle.x()), QString::number(middle.y()),
              QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()), QStringLiteral("mouseup"),
              QStringLiteral("1")})
        .has_value();
}

bool Desktop::dragUntil(QPoint from, QPoint to, const std::function<bool()>& arrived) {
    // The application hands the move to the window manager with a message to the root window, which a client
    // listening to the root's substructure hears as well.
    const auto listener = X11Connection::open(session_.displayName());
    if (!listener) {
        return false;
    }
    const xcb_atom_t moveResize = listener->atom("_NET_WM_MOVERESIZE");
    bool handedOver = false;
    listener->setEventHandler([&](const xcb_generic_event_t* event) {
        const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == moveResize) {
            handedOver = true;
        }
    });
    const uint32_t substructure = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(listener->raw(), listener->root(), XCB_CW_EVENT_MASK, &substructure);
    listener->sync();

    const auto xdotool = [&](const QStringList& arguments) {
        return session_.run(QStringLiteral("xdotool"), arguments).has_value();
    };
    if (!xdotool({QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()), QStringLiteral("mousedown"),
                  QStringLiteral("1")})) {
        return false;
    }
    // The window manager's move starts where the pointer is when the application asks for it: a busy application
    // asks late, and a pointer already at `to` then moves the window nowhere.
    const bool asked = eventually([&] {
        listener->sync();
        return handedOver;
    });
    // Motion that came before the grab is not seen by the window manager: the pointer steps off and back onto `to`
    // until the move has followed it.
    const bool done = asked && eventually([&] {
                          return xdotool({QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y() + 1),
                                          QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())}) &&
                                 arrived();
                      });
    return xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}) && done;
}

bool Desktop::type(const QString& text) {
    return session_
        .run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text})
        .has_value();
}

bool Desktop::key(const QString& keys) {
    return session_
        .run(QStringLiteral("xdotool"), QStringList{QStringLiteral("key")} + keys.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        .has_value();
}

uint32_t Desktop::startClientWindow(const QString& program, const QStringList& arguments) {
    session_.startClient(program, arguments);
    const QString instance = QFileInfo(program).fileName();
    uint32_t window = 0;
    eventually([&] {
        window = session_.clientWindow(instance);
        return window != 0 && session_.viewable(window) && session_.wmState(window) == 1;
    });
    return window;
}

QImage Desktop::stillScreen(const QRect& area) {
    const Waiting waiting = waitingFor(QStringLiteral("waiting until the screen holds still in ") + describe(area));
    QImage last = screenshot();
    QElapsedTimer still;
    still.start();
    eventually([&] {
        const QImage now = screenshot();
        if (area.isNull() ? now != last : now.copy(area) != last.copy(area)) {
            still.restart();
        }
        last = now;
        return still.elapsed() >= kStillMs;
    });
    return last;
}

bool Desktop::waitForChange(const QImage& before, const QRect& area) {
    const QRect compared = area.isNull() ? before.rect() : area;
    const Waiting waiting = waitingFor(QStringLiteral("waiting for a change of the screen in ") + describe(compared));
    const bool changed = eventually([&] { return screenshot().copy(compared) != before.copy(compared); });
    stillScreen(compared);
    return changed;
}

std::optional<QRect> Desktop::waitForPhrase(const QRect& area, const QString& phrase, int milliseconds) {
    const Waiting waiting = waitingFor(QStringLiteral("reading the screen for \"%1\" in %2").arg(phrase, describe(area)));
    std::optional<QRect> found;
    // Reading the same pixels again reads the same words: the area is read anew only once it changed, and between
    // readings the wait looks at the pixels alone, which costs a copy instead of several OCR runs.
    QImage unread;
    const auto read = [&] {
        const QImage shot = screenshot();
        const QImage seen = shot.copy(area);
        if (!unread.isNull() && seen == unread) {
            return false;
        }
        found = phraseIn(shot, area, phrase);
        unread = found ? QImage() : seen;
        return found.has_value();
    };
    if (!eventually(read, milliseconds)) {
        // One reading can take the whole deadline on a busy machine, of a screen taken at its start: what the screen
        // shows at the deadline decides.
        read();
    }
    if (!found) {
        // What could be read instead, for the failure's message.
        QStringList read;
        for (const ScreenWord& word : wordsIn(screenshot(), area)) {
            read << word.text;
        }
        std::fprintf(stderr, "No \"%s\" in (%d,%d %dx%d); read there: %s\n", qPrintable(phrase), area.x(), area.y(), area.width(),
                     area.height(), qPrintable(read.join(QLatin1Char(' '))));
    }
    return found;
}

bool Desktop::clickPhrase(const QRect& area, const QString& phrase) {
    const auto found = waitForPhrase(area, phrase);
    return found && click(found->center());
}

void Desktop::keep(const QString& name) {
    keep(screenshot(), name);
}

void Desktop::keep(const QImage& shot, const QString& name) {
    QDir().mkpath(shotsFolder());
    shot.save(QDir(shotsFolder()).filePath(name + QStringLiteral(".png")));
}

QString Desktop::saveFailureRecord(const QString& name) {
    const QString folder = QDir(binaryDir()).filePath(QStringLiteral("desktop-failures/") + name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    // A display that never came up has no screen or windows to keep.
    if (session_.isStarted()) {
        screenshot().save(QDir(folder).filePath(QStringLiteral("screen.png")));
        writeFile(QDir(folder).filePath(QStringLiteral("windows.txt")), windowList().toUtf8());
    }
    writeFile(QDir(folder).filePath(QStringLiteral("log.txt")), log());
    writeFile(QDir(folder).filePath(QStringLiteral("output.txt")), output());
    return folder;
}

QString Desktop::activity() const {
    const std::lock_guard lock(activityMutex_);
    if (activity_.isEmpty()) {
        return {};
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - activitySince_);
    return QStringLiteral("%1 for %2 s").arg(activity_).arg(seconds.count());
}

Desktop::Waiting Desktop::waitingFor(QString what) {
    const std::lock_guard lock(activityMutex_);
    Waiting waiting{this, std::exchange(activity_, std::move(what)), activitySince_};
    activitySince_ = std::chrono::steady_clock::now();
    return waiting;
}

Desktop::Waiting::~Waiting() {
    const std::lock_guard lock(desktop->activityMutex_);
    desktop->activity_ = outer;
    desktop->activitySince_ = outerSince;
}

QString Desktop::saveScreenAndLog(const QString& name) {
    const QString folder = QDir(binaryDir()).filePath(QStringLiteral("desktop-failures/") + name);
    QDir().mkpath(folder);
    screenshot().save(QDir(folder).filePath(QStringLiteral("screen.png")));
    writeFile(QDir(folder).filePath(QStringLiteral("log.txt")), log());
    return folder;
}

void DesktopTest::SetUp() {
    if (const auto missing = desktop_.missingPrograms()) {
        GTEST_SKIP() << missing->toStdString();
    }
    if (const int limit = qEnvironmentVariableIntValue("PLUMLOFT_TEST_TIMEOUT"); limit > 0) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString name = QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(test->name());
        // Time enough to save a screen and a log before CTest stops the program.
        const auto margin = std::max(std::chrono::seconds(10), std::chrono::seconds(limit) / 20);
        watchdog_ = std::thread(&DesktopTest::watchTimeLimit, this, name, kProgramStart + std::chrono::seconds(limit) - margin);
    }
    QString error;
    ASSERT_TRUE(desktop_.start(&error)) << error.toStdString();
}

void DesktopTest::watchTimeLimit(const QString& name, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(watchMutex_);
    if (watchStopped_.wait_until(lock, deadline, [&] { return stopped_; })) {
        return;
    }
    const QString activity = desktop_.activity();
    const QString folder = desktop_.saveScreenAndLog(name);
    std::fprintf(stderr, "%s is about to be stopped by its time limit; it was %s.\nThe screen and the log are in %s\n",
                 qPrintable(name), activity.isEmpty() ? "between waits" : qPrintable(activity), qPrintable(folder));
    std::fflush(stderr);
}

void DesktopTest::stopWatching() {
    if (!watchdog_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(watchMutex_);
        stopped_ = true;
    }
    watchStopped_.notify_all();
    watchdog_.join();
}

DesktopTest::~DesktopTest() {
    stopWatching();
}

void DesktopTest::TearDown() {
    stopWatching();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(test->name());
    // The screen and the windows as they were when the test gave up.
    const std::optional<QString> folder = HasFailure() ? std::optional(desktop_.saveFailureRecord(name)) : std::nullopt;
    // An instrumented build reports what it found once the application has ended.
    desktop_.endApplication();
    const QByteArray reports = desktop_.sanitizerReports();
    EXPECT_TRUE(reports.isEmpty()) << "the sanitizers reported about the application:\n" << reports.toStdString();
    if (!HasFailure()) {
        return;
    }
    const QString saved = folder ? *folder : desktop_.saveFailureRecord(name);
    // The log and the output once the application has written all it had to say.
    writeFile(QDir(saved).filePath(QStringLiteral("log.txt")), desktop_.log());
    writeFile(QDir(saved).filePath(QStringLiteral("output.txt")), desktop_.output());
    std::fprintf(stderr, "The application's output (end):\n%s\nIts log (end):\n%s\n",
                 desktop_.output().right(kPrintedTail).constData(), desktop_.log().right(kPrintedTail).constData());
    std::fprintf(stderr, "The screen, the windows, the log and the output when the test failed are in %s\n", qPrintable(saved));
}

bool isMainWindow(const Window& window) {
    return window.name == QLatin1String("PlumLoft") && window.frame.width() > 600;
}

WindowTest named(const QString& name) {
    return [name](const Window& window) { return window.name == name; };
}

WindowTest newSince(std::vector<Window> before, WindowTest test) {
    return [before = std::move(before), test = std::move(test)](const Window& window) {
        return std::none_of(before.begin(), before.end(), [&](const Window& old) { return old.id == window.id; }) &&
               (!test || test(window));
    };
}

WindowTest sheetOf(const Window& parent) {
    return [parent](const Window& window) {
        return window.id != parent.id && window.frame.width() < parent.frame.width() && window.frame.height() > 100 &&
               parent.frame.contains(window.frame.center());
    };
}

QRect sidebarOf(const QRect& mainFrame) {
    return QRect(mainFrame.topLeft(), QSize(kSidebarWidth, mainFrame.height()));
}

QPoint sidebarRow(const QRect& mainFrame, int index) {
    constexpr QPoint kFirstRow{80, 97};
    constexpr int kRowPitch = 36;
    return mainFrame.topLeft() + kFirstRow + QPoint(0, index * kRowPitch);
}

bool isFocusPanel(const Window& window) {
    constexpr int kPanelWidth = 364;
    constexpr int kScreenRight = 1280;
    return window.frame.width() == kPanelWidth && window.frame.x() + window.frame.width() >= kScreenRight;
}

void seedReturningUser(Defaults& shared) {
    shared.setBool(QStringLiteral("disableQuit"), false);
    shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
    shared.setBool(QStringLiteral("redesign.firstRunCompleted"), true);
    shared.setBool(QStringLiteral("redesign.launchAtLoginPromptAnswered"), true);
    shared.setBool(QStringLiteral("onboardingSettings"), true);
}

int meanLightness(const QImage& image, const QRect& area) {
    const QRect r = area.intersected(image.rect());
    qint64 sum = 0;
    qint64 count = 0;
    for (int y = r.top(); y <= r.bottom(); y += 2) {
        for (int x = r.left(); x <= r.right(); x += 2) {
            sum += image.pixelColor(x, y).lightness();
            ++count;
        }
    }
    return count ? int(sum / count) : 255;
}

int pixelsOf(const QImage& image, QRgb color, const QRect& area) {
    const QRect bounded = area.isNull() ? image.rect() : area.intersected(image.rect());
    int count = 0;
    for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = bounded.left(); x <= bounded.right(); ++x) {
            count += (line[x] & 0xFFFFFF) == color;
        }
    }
    return count;
}

double shareOf(const QImage& image, QRgb color, const QRect& area) {
    const QRect bounded = area.intersected(image.rect());
    if (bounded.isEmpty()) {
        return 0;
    }
    return double(pixelsOf(image.convertToFormat(QImage::Format_RGB32), color & 0xFFFFFF, bounded)) /
           (double(bounded.width()) * bounded.height());
}

std::optional<QPoint> centreOf(const QImage& image, QRgb color) {
    QRect found;
    int count = 0;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            if ((image.pixel(x, y) & 0xFFFFFF) == color) {
                found |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    return count > 200 ? std::optional<QPoint>(found.center()) : std::nullopt;
}

std::optional<QPoint> pillBand(const QImage& image, const QRect& area, std::initializer_list<QRgb> colors, int minWidth,
                               int minHeight) {
    const QRect bounded = area.intersected(image.rect());
    QRect best;
    QRect run;
    for (int y = bounded.top(); y <= bounded.bottom(); ++y) {
        QRect row;
        int filled = 0;
        for (int x = bounded.left(); x <= bounded.right(); ++x) {
            if (std::find(colors.begin(), colors.end(), image.pixel(x, y) & 0xFFFFFF) != colors.end()) {
                row |= QRect(x, y, 1, 1);
                ++filled;
            }
        }
        run = filled >= minWidth ? (run.isNull() ? row : run | row) : QRect();
        if (run.height() > best.height()) {
            best = run;
        }
    }
    return best.height() >= minHeight ? std::optional<QPoint>(best.center()) : std::nullopt;
}

namespace {

// The words tesseract reads in each of `pages`, enlarged grey images of the screen area whose top-left is `origin`,
// page after page. One run reads them all: starting the reader and loading its model costs about as much as reading
// a page.
std::vector<ScreenWord> ocrWords(const std::vector<QImage>& pages, int scale, QPoint origin, OcrLayout layout) {
    QTemporaryDir dir;
    QByteArray list;
    for (size_t i = 0; i < pages.size(); ++i) {
        const QString input = dir.filePath(QStringLiteral("shot%1.png").arg(i));
        if (!pages[i].save(input)) {
            return {};
        }
        list += input.toUtf8() + '\n';
    }
    const QString listFile = dir.filePath(QStringLiteral("pages.txt"));
    if (!writeFile(listFile, list)) {
        return {};
    }
    QProcess ocr;
    // Its worker threads only contend with each other on a busy machine; one reads a screen in about a second.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    ocr.setProcessEnvironment(environment);
    ocr.start(QStringLiteral("tesseract"), {listFile, QStringLiteral("stdout"), QStringLiteral("--psm"),
                                            layout == OcrLayout::sparse ? QStringLiteral("11") : QStringLiteral("6"),
                                            QStringLiteral("-l"), QStringLiteral("eng"), QStringLiteral("tsv")});
    if (!ocr.waitForFinished(Desktop::kDeadlineMs * 2 * int(pages.size())) || ocr.exitCode() != 0) {
        return {};
    }
    // level page_num block_num par_num line_num word_num left top width height conf text; the pages in order.
    std::vector<ScreenWord> words;
    for (const QByteArray& line : ocr.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split('\t');
        if (f.size() < 12 || f[0] != "5" || f[11].trimmed().isEmpty()) {
            continue;
        }
        const QRect r(f[6].toInt() / scale, f[7].toInt() / scale, f[8].toInt() / scale, f[9].toInt() / scale);
        words.push_back({QString::fromUtf8(f[11].trimmed()), r.translated(origin)});
    }
    return words;
}

// The pixels that stand out from their surroundings, black on white: text on a card or a row of its own shade,
// which the reader otherwise takes for a picture and skips.
QImage localInk(const QImage& gray) {
    constexpr int kRadius = 14;
    constexpr int kContrast = 35;
    const int w = gray.width();
    const int h = gray.height();
    // Sums over every rectangle from the origin, for the mean around each pixel.
    std::vector<qint64> sums(size_t(w + 1) * size_t(h + 1), 0);
    const auto at = [&](int x, int y) -> qint64& { return sums[size_t(y) * size_t(w + 1) + size_t(x)]; };
    for (int y = 0; y < h; ++y) {
        const uchar* line = gray.constScanLine(y);
        qint64 row = 0;
        for (int x = 0; x < w; ++x) {
            row += line[x];
            at(x + 1, y + 1) = at(x + 1, y) + row;
        }
    }
    QImage ink(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        const uchar* line = gray.constScanLine(y);
        uchar* out = ink.scanLine(y);
        const int top = std::max(0, y - kRadius);
        const int bottom = std::min(h, y + kRadius + 1);
        for (int x = 0; x < w; ++x) {
            const int left = std::max(0, x - kRadius);
            const int right = std::min(w, x + kRadius + 1);
            const qint64 total = at(right, bottom) - at(left, bottom) - at(right, top) + at(left, top);
            const int mean = int(total / (qint64(right - left) * (bottom - top)));
            out[x] = std::abs(int(line[x]) - mean) > kContrast ? 0 : 255;
        }
    }
    return ink;
}

}  // namespace

// The area is enlarged and made dark on light first, which is what the reader was trained on; small interface text
// reads reliably that way.
std::vector<ScreenWord> wordsIn(const QImage& shot, const QRect& area, OcrLayout layout) {
    constexpr int kScale = 2;
    const QRect crop = area.intersected(shot.rect());
    if (crop.isEmpty()) {
        return {};
    }
    const QImage gray = shot.copy(crop)
                            .convertToFormat(QImage::Format_Grayscale8)
                            .scaled(crop.size() * kScale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage page = gray;
    QImage bright = gray;
    qint64 sum = 0;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar* line = gray.constScanLine(y);
        uchar* ink = bright.scanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            sum += line[x];
            // White text on a coloured button reads as its only ink.
            ink[x] = line[x] >= 200 ? 0 : 255;
        }
    }
    if (sum < qint64(gray.width()) * gray.height() * 128) {
        page.invertPixels();
    }
    return ocrWords({page, bright, localInk(gray)}, kScale, crop.topLeft(), layout);
}

QString textIn(const QImage& shot, const QRect& area, OcrLayout layout) {
    QStringList all;
    for (const ScreenWord& w : wordsIn(shot, area, layout)) {
        all << w.text;
    }
    return all.join(QLatin1Char(' '));
}

namespace {

// A word without the punctuation around it, which OCR reads one way or another ("[Enter", "passcode?", "blocking…").
QString bare(QString word) {
    while (!word.isEmpty() && !word.back().isLetterOrNumber()) {
        word.chop(1);
    }
    while (!word.isEmpty() && !word.front().isLetterOrNumber()) {
        word.remove(0, 1);
    }
    return word;
}

}  // namespace

std::optional<QRect> phraseIn(const QImage& shot, const QRect& area, const QString& phrase) {
    const QStringList wanted = phrase.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const size_t count = size_t(wanted.size());
    const auto words = wordsIn(shot, area);
    std::optional<QRect> last;
    for (size_t i = 0; count > 0 && i + count <= words.size(); ++i) {
        QRect found;
        bool all = true;
        for (size_t k = 0; k < count && all; ++k) {
            all = bare(words[i + k].text) == bare(wanted[qsizetype(k)]);
            found |= words[i + k].rect;
        }
        if (all && (!last || found.top() > last->top())) {
            last = found;
        }
    }
    return last;
}

}  // namespace plumloft::testing
