#pragma once

// Desktop tests drive the real `plumloft` on a private X11 desktop (Xvfb, Openbox, a tray when asked) as a user
// would, and read the screen back. A test derives its fixture from DesktopTest and talks to desktop():
//
//   class TrayTest : public plumloft::testing::DesktopTest {
//   protected:
//       TrayTest() : DesktopTest({.tray = TrayPlace::topRight, .programs = {QStringLiteral("xeyes")}}) {}
//   };
//
//   TEST_F(TrayTest, TheSidebarOpensThePage) {
//       seedReturningUser(sharedDefaults());            // the profile: HOME and XDG dirs of this test alone
//       ASSERT_TRUE(desktop().startApplication());      // `plumloft`, once its log says it is ready
//       const auto main = desktop().focusWindow(isMainWindow);  // viewable, framed and active
//       ASSERT_TRUE(main);
//       ASSERT_TRUE(desktop().clickPhrase(sidebarOf(main->frame), QStringLiteral("Daily goal")));  // read by OCR
//       EXPECT_TRUE(eventually([&] { return centreOf(desktop().screenshot(), kAccent).has_value(); }));
//   }
//
// - Waits poll with deadlines meant for a loaded two-core machine (XvfbSession::kDeadlineMs); nothing here
//   sleeps a fixed time, and nothing is retried to hide a fault.
// - screenshot() is the screen as it is shown, read from Xvfb's framebuffer.
// - When a test fails, DesktopTest saves the screen, the application's log and output and its windows in
//   <build>/desktop-failures/<Suite.Test>/ and prints where, with the end of the log.
// - A test that runs into its time limit (CTest's, given as PLUMLOFT_TEST_TIMEOUT) says what it was waiting for
//   and saves the screen and the log in the same folder shortly before CTest stops it.
// - keep() saves a named screenshot for a person to look at, in <build>/tests/<test program>.shots/.
// - Desktop also works outside a GoogleTest test: a tool that drives the application holds one and calls start().

#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/x11/testing/xvfb_session.h"

namespace plumloft {
class Defaults;
}

namespace plumloft::testing {

using Window = XvfbSession::Window;
using WindowTest = std::function<bool(const Window&)>;

// Where a system tray docks, so that the status item is an icon in it rather than a window of its own.
enum class TrayPlace { none, topRight, bottomLeft };

struct DesktopOptions {
    TrayPlace tray = TrayPlace::none;
    // Programs the test needs besides Xvfb, openbox, xdotool and, with a tray, trayer ("xeyes", "tesseract").
    QStringList programs = {};
    // The application's program; the build's own `bin/plumloft` when empty.
    QString program = {};
    // Whether the application serves browsers on the product's WebSocket port, which the browsers' extension
    // reaches; otherwise on any free port (webSocketPort()), so that desktop tests can run side by side.
    bool productPort = false;
};

// The private desktop, the application's profile and the application on it. Ending it ends the application
// (SIGTERM, then SIGKILL when it hangs), then every client and the display.
class Desktop {
public:
    // The application's first tick of its status item: its windows, servers and engines are up.
    static inline const QByteArray kReadyLine = QByteArrayLiteral("Status item uses popover");
    static constexpr int kDeadlineMs = XvfbSession::kDeadlineMs;

    explicit Desktop(DesktopOptions options = {});
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Why the desktop cannot run here (a program is missing); absent when it can.
    std::optional<QString> missingPrograms() const;
    // Starts Xvfb, Openbox and the tray; false with `error` set when one did not come up.
    bool start(QString* error);
    XvfbSession& session() { return session_; }
    // The profile the application runs in; also this process's HOME and XDG dirs while the desktop lives.
    const TemporaryHome& home() const { return home_; }

    // Sets a variable of the application's environment for its next start.
    void setEnvironment(const QString& name, const QString& value);
    // Leaves a variable out of the application's environment from its next start on (a desktop theme of the caller's).
    void unsetEnvironment(const QString& name);
    // The environment the application starts in next: the desktop's display only (no session bus, no Wayland, no
    // forced Qt platform), a `systemctl` that refuses everything ahead of the PATH, the variables set, and the
    // sanitizers' log_path in the profile.
    QProcessEnvironment applicationEnvironment() const;
    // Starts `plumloft` with `arguments` and waits until `readyLine` is in its log or its output (no wait for an
    // empty line); false when it did not start, ended, or did not get ready.
    bool startApplication(const QStringList& arguments = {}, const QByteArray& readyLine = kReadyLine);
    // Ends the application as a session does (SIGTERM); whether it ended by itself with status 0.
    bool endApplication();
    QProcess& application() { return app_; }
    // The application's log file and what it wrote to its standard output and error, over all its starts.
    QByteArray log() const;
    QByteArray output();
    // Waits until `text` stands `count` times in the log or the output; false at once when the application ended.
    bool waitForLog(const QByteArray& text, int count = 1, int milliseconds = kDeadlineMs);
    // The port the application's WebSocket server listens on since its latest start, once it has said so; absent
    // when it did not within `milliseconds` or ended.
    std::optional<uint16_t> webSocketPort(int milliseconds = kDeadlineMs);
    // What the sanitizers of an instrumented build reported about the application; empty without them.
    QByteArray sanitizerReports() const;

    // The application's viewable windows (XvfbSession::windowsOf) and the first that `test` picks.
    std::vector<Window> windows();
    std::optional<Window> windowWhere(const WindowTest& test);
    std::optional<Window> waitForWindow(const WindowTest& test, int milliseconds = kDeadlineMs);
    // Waits for the window that `test` picks and makes it the active window; it, once active.
    std::optional<Window> focusWindow(const WindowTest& test, int milliseconds = kDeadlineMs);
    // Waits until `window` is no longer shown; whether it went.
    bool waitUntilGone(const Window& window, int milliseconds = kDeadlineMs);
    // Makes another client's window (xeyes, a browser) the active one; whether it became active.
    bool focus(uint32_t window);
    // The tray's panel on the screen; absent without a tray.
    std::optional<QRect> tray();
    // The application's windows with their names and frames, one a line, for failure messages.
    QString windowList();

    // A user's hands: xdotool on the desktop. type() and key() reach the active window; `keys` is one key or
    // several separated by blanks, as xdotool names them ("Escape", "alt+shift+s", "Down Return"). click() holds the
    // modifier `held` ("ctrl") down while it clicks, when given.
    bool click(QPoint at, int button = 1, const QString& held = {});
    // Moves the pointer to `to`, as a hand passes over the screen.
    bool move(QPoint to);
    bool drag(QPoint from, QPoint to);
    // Moves a window as a user drags its title area: presses the primary button at `from`, holds still until the
    // application has handed the move to the window manager, moves the pointer to `to` again and again until
    // `arrived` holds, and releases it there (the window manager's move follows the pointer only once it has
    // grabbed it, a while after the hand-over). Whether `arrived` held.
    bool dragUntil(QPoint from, QPoint to, const std::function<bool()>& arrived);
    bool type(const QString& text);
    bool key(const QString& keys);

    // Starts another X client (xeyes) and waits until its window is framed and viewable; that window, or 0.
    uint32_t startClientWindow(const QString& program, const QStringList& arguments = {});

    QImage screenshot() { return session_.screenshot(); }
    // Waits until `area` of the screen (all of it when null) has held still for a moment: what an action set off has
    // been drawn. The screen then, also when it never held still.
    QImage stillScreen(const QRect& area = {});
    // Waits until `area` of the screen differs from `before`, then until it holds still; whether it changed.
    bool waitForChange(const QImage& before, const QRect& area = {});
    // Waits until `phrase` can be read (OCR) in `area` of the screen; where it stands.
    std::optional<QRect> waitForPhrase(const QRect& area, const QString& phrase, int milliseconds = kDeadlineMs);
    // Waits until `phrase` can be read in `area` and clicks its middle; whether it could.
    bool clickPhrase(const QRect& area, const QString& phrase);
    // Saves the screen now, or `shot`, as <name>.png beside the other screenshots of the test program.
    void keep(const QString& name);
    void keep(const QImage& shot, const QString& name);
    // Saves the screen, the windows, the log and the output in <build>/desktop-failures/<name>/; that folder.
    QString saveFailureRecord(const QString& name);
    // What the test has been waiting for and for how long ("reading \"Continue\" ... for 40 s"); empty between
    // waits. Any thread may ask.
    QString activity() const;
    // Saves the screen and the log only (any thread may call it while the test waits); that folder.
    QString saveScreenAndLog(const QString& name);

private:
    QString sanitizerReportPrefix() const;
    // Marks what the test waits for from now on; the returned guard clears it when the wait is over.
    struct Waiting {
        Desktop* desktop;
        QString outer;  // what an enclosing wait waits for, again once this one is over
        std::chrono::steady_clock::time_point outerSince;
        ~Waiting();
    };
    [[nodiscard]] Waiting waitingFor(QString what);

    mutable std::mutex activityMutex_;
    QString activity_;
    std::chrono::steady_clock::time_point activitySince_;

    DesktopOptions options_;
    TemporaryHome home_;
    XvfbSession session_;
    QProcessEnvironment environment_;
    QStringList unset_;
    QProcess app_;
    QByteArray output_;
    // Where the latest start's output begins in output_.
    qsizetype outputAtStart_ = 0;
};

// The GoogleTest fixture of a desktop test: skips when a program is missing, starts the desktop before each test,
// ends the application after it (failing on a sanitizer's report) and, when the test failed, saves and names its
// failure record. A fixture's own SetUp() calls this one last; its own TearDown(), when it has one, this one.
class DesktopTest : public ::testing::Test {
protected:
    explicit DesktopTest(DesktopOptions options = {}) : desktop_(std::move(options)) {}
    ~DesktopTest() override;
    void SetUp() override;
    void TearDown() override;
    Desktop& desktop() { return desktop_; }

private:
    // Shortly before CTest's time limit ends the whole program, says what the test waited for and saves its record.
    void watchTimeLimit(const QString& name, std::chrono::steady_clock::time_point deadline);
    void stopWatching();

    Desktop desktop_;
    std::thread watchdog_;
    std::mutex watchMutex_;
    std::condition_variable watchStopped_;
    bool stopped_ = false;
};

// The application's main window, told from the status item's own window (also "PlumLoft") by its size.
bool isMainWindow(const Window& window);
// A window of exactly this name.
WindowTest named(const QString& name);
// A window that is not among `before` (one that an action opened) and that `test`, when given, picks too.
WindowTest newSince(std::vector<Window> before, WindowTest test = {});
// A sheet over `parent`: another window of the application, smaller, over its middle part.
WindowTest sheetOf(const Window& parent);
// A sheet whose content is `contentWidth` wide: its window holds the content inside a one-pixel rim.
inline WindowTest sheetOfWidth(int contentWidth) {
    return [contentWidth](const Window& window) { return window.frame.width() == contentWidth + 2; };
}

// A user past the first run who may quit: the main window opens on the Websites page, and nothing relaunches the
// application after the test ends it.
void seedReturningUser(Defaults& shared);

// The main window's sidebar, at its left edge, and the middle of its navigation row `index` (0 Websites, 1 Kivo,
// 2 Daily goal).
inline constexpr int kSidebarWidth = 248;
QRect sidebarOf(const QRect& mainFrame);
QPoint sidebarRow(const QRect& mainFrame, int index);
// The floating focus panel of a Kivo's focus session: at the top right of the screen.
bool isFocusPanel(const Window& window);

// The mean lightness (0-255) of `area` of `image`: below 90 reads as a dark window.
int meanLightness(const QImage& image, const QRect& area);
// How many pixels of `image` (within `area`, when given) are exactly `color`.
int pixelsOf(const QImage& image, QRgb color, const QRect& area = {});
// The share (0-1) of `area` of `image` of any format that is `color` (its alpha ignored); 0 for an area off it.
double shareOf(const QImage& image, QRgb color, const QRect& area);
// The centre of the pixels of `color` in `image`; absent when there are too few to be a button.
std::optional<QPoint> centreOf(const QImage& image, QRgb color);
// The middle of the tallest band of rows in `area` of `image` that have at least `minWidth` pixels of one of
// `colors`: a full-width pill. Absent when no band is `minHeight` rows high (a card's outline is as wide but a
// row or two high).
std::optional<QPoint> pillBand(const QImage& image, const QRect& area, std::initializer_list<QRgb> colors, int minWidth,
                               int minHeight);

// A word that OCR read on the screen, with where it lies in screen pixels.
struct ScreenWord {
    QString text;
    QRect rect;
};
// Sparse reading finds words scattered over a window; reading as one block suits a small area of rows.
enum class OcrLayout { sparse, block };
// The words that tesseract reads in `area` of a screenshot, in reading order, once for each way of making the text
// stand out (a phrase stands together in one of them).
std::vector<ScreenWord> wordsIn(const QImage& shot, const QRect& area, OcrLayout layout = OcrLayout::sparse);
// The words read in `area` (as one block of rows unless told otherwise), joined by single blanks: the text a person
// sees there.
QString textIn(const QImage& shot, const QRect& area, OcrLayout layout = OcrLayout::block);
// Where the words of `phrase` stand one after the other in `area`, each compared without the punctuation around it:
// the rectangle around them, or none. Of several, the lowest, which is the button when a title above it says the
// same word.
std::optional<QRect> phraseIn(const QImage& shot, const QRect& area, const QString& phrase);

}  // namespace plumloft::testing
