// The real `plumloft` started for the first time on a private X11 desktop (Xvfb, Openbox and a tray) by a user whose
// groups came with them: no first run, so the main window opens with the "Check browser permissions" sheet over it.
// The sheet is made while the main window is being built, before that window is first shown, and showing a window
// whose level changed makes Qt replace its native window; the sheet has to stand over the window that is on the
// screen, hold the focus and read as itself, and once it is closed the main window takes clicks. Screenshots are
// kept in the build tree.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <algorithm>
#include <optional>

#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/testing/rules.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::Geometry;
using testing::XvfbSession;

class FirstStartEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool", "trayer", "tesseract"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        ASSERT_TRUE(testing::startTray(session_, QStringLiteral("top"), QStringLiteral("right")));
        const auto environment = testing::applicationEnvironment(session_, home_.path());
        ASSERT_TRUE(environment);
        app_.setProcessEnvironment(*environment);
        // Nothing of PlumLoft's own but a group that limits a website, as a user of the older design has one.
        Defaults& shared = sharedDefaults();
        GroupListDocument::save(
            shared,
            {plumloft::testing::group(QStringLiteral("Focus"), {plumloft::testing::contains(QStringLiteral("news.example"))})});
        shared.setBool(QStringLiteral("disableQuit"), false);
        shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
        ASSERT_TRUE(shared.synchronize());
        shots_ = QDir(plumloft::testing::binaryDir()).filePath(QStringLiteral("tests/first_start_end_to_end_test.shots"));
        QDir().mkpath(shots_);
    }

    void TearDown() override {
        testing::endApplication(app_);
        if (HasFailure()) {
            std::fprintf(stderr, "plumloft said:\n%s\nlog:\n%s\n", app_.readAllStandardError().constData(),
                         plumloft::testing::readFile(home_.logFilePath()).constData());
        }
    }

    QByteArray log() const { return plumloft::testing::readFile(home_.logFilePath()); }
    bool waitForLog(const QByteArray& text) {
        return eventually([&] { return log().contains(text) || app_.state() == QProcess::NotRunning; }) && log().contains(text);
    }
    std::vector<uint32_t> visibleWindowsOfApp() {
        const auto out = session_.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                  QStringLiteral("--pid"), QString::number(app_.processId())});
        std::vector<uint32_t> windows;
        for (const QByteArray& line : out.value_or(QByteArray()).split('\n')) {
            if (!line.trimmed().isEmpty()) {
                windows.push_back(line.trimmed().toUInt());
            }
        }
        return windows;
    }
    // The window the application asked to stand over another (WM_TRANSIENT_FOR), or 0.
    uint32_t transientFor(uint32_t window) {
        X11Connection& x = session_.inspector();
        const auto parent = x.cardinalProperty(window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW);
        return parent && !parent->empty() ? parent->front() : 0;
    }
    // The main window: the application's largest visible window.
    uint32_t mainWindow() {
        uint32_t found = 0;
        int largest = 0;
        for (uint32_t window : visibleWindowsOfApp()) {
            const auto g = testing::geometryOnRoot(session_, window);
            if (g && g->width * g->height > largest) {
                largest = g->width * g->height;
                found = window;
            }
        }
        return found;
    }
    // The application's visible window that stands over another one of its windows: the sheet; 0 when none.
    uint32_t sheet() {
        const std::vector<uint32_t> windows = visibleWindowsOfApp();
        for (uint32_t window : windows) {
            const uint32_t parent = transientFor(window);
            if (parent != 0 && parent != window && transientFor(parent) == 0 &&
                testing::geometryOnRoot(session_, window).value_or(Geometry{}).width > 100) {
                return window;
            }
        }
        return 0;
    }
    // Position in the window manager's stacking order, bottom first; -1 when not stacked.
    int stackingIndex(uint32_t window) {
        // Openbox stacks the frame; the client list names the client window.
        const std::vector<uint32_t> order = session_.stackingOrder();
        const auto found = std::find(order.begin(), order.end(), window);
        return found == order.end() ? -1 : int(found - order.begin());
    }
    // The middle of the round button right of the title: the first stretch of its fill on the title's row, the
    // cross drawn in it included.
    static std::optional<QPoint> closeButtonRightOf(const QImage& shot, const QRect& title, int right) {
        constexpr QRgb kCloseFill = 0x1B1B1F;
        constexpr int kDiameter = 32;
        const int y = title.center().y();
        std::optional<int> first;
        int last = 0;
        for (int x = title.right() + 1; x <= std::min(right, shot.width() - 1); ++x) {
            if ((shot.pixel(x, y) & 0xFFFFFF) != kCloseFill) {
                continue;
            }
            if (first && x - *first > kDiameter) {
                break;
            }
            first = first.value_or(x);
            last = x;
        }
        return first && last - *first >= kDiameter / 2 ? std::optional<QPoint>(QPoint((*first + last) / 2, y)) : std::nullopt;
    }
    void keep(const QImage& shot, const QString& name) { shot.save(QDir(shots_).filePath(name + QStringLiteral(".png"))); }

    plumloft::testing::TemporaryHome home_;
    XvfbSession session_;
    QProcess app_;
    QString shots_;
};

TEST_F(FirstStartEndToEndTest, TheFirstSheetStandsOverTheLiveMainWindowWhichWorksOnceItCloses) {
    app_.start(plumloft::testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    ASSERT_TRUE(waitForLog("{INFO} onboardingHomeTriggered")) << "not a first appearance";
    uint32_t over = 0;
    ASSERT_TRUE(eventually([&] { return (over = sheet()) != 0; })) << "no sheet over a window";
    uint32_t main = 0;
    ASSERT_TRUE(eventually([&] { return (main = mainWindow()) != 0 && main != over; })) << "no main window";

    // Over the window that is on the screen, above it, with the focus, and showing what it is.
    EXPECT_TRUE(eventually([&] { return transientFor(over) == mainWindow(); }))
        << "the sheet stands over window " << transientFor(over) << ", the main window is " << mainWindow();
    EXPECT_TRUE(eventually([&] { return stackingIndex(over) > stackingIndex(mainWindow()); }))
        << "the sheet is under the main window";
    EXPECT_TRUE(eventually([&] { return session_.activeWindow() == over; })) << "the sheet does not have the focus";
    const auto sheetArea = testing::geometryOnRoot(session_, over);
    ASSERT_TRUE(sheetArea);
    const QRect area(sheetArea->x, sheetArea->y, sheetArea->width, sheetArea->height);
    const auto title = testing::waitForPhrase(session_, area, QStringLiteral("Check browser permissions"));
    keep(session_.screenshot(), QStringLiteral("sheet_over_main_window"));
    EXPECT_TRUE(title) << "the sheet's title cannot be read where the sheet is";

    // Its close button, the round button after the title, closes it.
    ASSERT_TRUE(title);
    const auto close = closeButtonRightOf(session_.screenshot(), *title, area.right());
    ASSERT_TRUE(close) << "no close button beside the title";
    ASSERT_TRUE(testing::click(session_, *close));
    ASSERT_TRUE(eventually([&] { return sheet() == 0; })) << "the sheet did not close";
    main = mainWindow();
    EXPECT_TRUE(eventually([&] { return session_.activeWindow() == main; })) << "the main window does not have the focus";
    const auto window = testing::geometryOnRoot(session_, main);
    ASSERT_TRUE(window);
    const QRect page(window->x + 300, window->y, window->width - 300, 240);
    // The sidebar's third row is the daily goal, which a fresh profile has not set up.
    ASSERT_TRUE(testing::click(
        session_, QPoint(window->x, window->y) + testing::kSidebarFirstRow + QPoint(0, 2 * testing::kSidebarRowPitch)));
    const auto dailyGoal = testing::waitForPhrase(session_, page, QStringLiteral("daily screen time goal"));
    keep(session_.screenshot(), QStringLiteral("main_window_after_sheet"));
    EXPECT_TRUE(dailyGoal) << "the main window did not take the click";
}

}  // namespace
}  // namespace plumloft
