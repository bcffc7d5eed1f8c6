// The real `plumloft` on a private X11 desktop with a paired Kivo heard on the desk (a recorded radio), driven
// with xdotool through the main window's sidebar to the Kivo's settings page. A full-block window added through
// the schedule card, its kind picker and its editor is stored at once and is still on the page after the
// application was ended and started again. With the Kivo's passcode lock on, neither a tap on a window nor one on
// the lock row opens anything; the lock note asks for the passcode in a sheet, and once it is typed the window
// can be deleted, until the page is left. A passcode lock set up in the lock sheet is stored and holds at once.
// Screenshots of each step are kept when a test fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <algorithm>
#include <vector>

#include "PlumLoft/model/kivo.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "tools/desktop_test_support.h"
#include "tools/seeded_profile.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::Geometry;
using testing::XvfbSession;

using testing::deskKivo;
using testing::kDeskKivoId;

constexpr char kPasscode[] = "2580";

// The sidebar's first navigation row (Websites); the Kivo row is the next one.
constexpr QPoint kFirstSidebarRow{80, 97};
constexpr int kSidebarRowPitch = 36;
// The first paired Kivo's row under the "Kivos" title that follows the navigation rows.
constexpr QPoint kFirstKivoRow{120, 250};
// Only the page right of the sidebar is searched for the schedule's dots.
constexpr int kSidebarWidth = 248;
constexpr int kColumnWidth = 600;
// How far right of the column's edge a schedule row's dot may lie (inside its card's padding).
constexpr int kDotReach = 44;

constexpr QRgb kPrimary = 0x6672FF;          // the editor's day buttons and "Done"
constexpr QRgb kNegative = 0xF05E56;         // the editor's "Delete"
constexpr QRgb kKindPickerBlock = 0xF5B94A;  // the full-block dot of the (always dark) kind picker
constexpr QRgb kWarningText = 0xF5B94A;      // the banners' text on the dark page
// Scrolled to its end, the page's lock row stands this far above the window's bottom edge.
constexpr int kLockRowAboveBottom = 70;
// In the lock sheet, from the middle of its "Done": the "Passcode" kind while the presence kind is chosen, and the
// "Lock enabled" switch once the passcode kind (with its "Create passcode") is.
constexpr QPoint kPasscodeKindFromDone{-163, -192};
constexpr QPoint kLockSwitchFromDone{-2, -326};
constexpr int kScrollUp = 4;
constexpr int kScrollDown = 5;
constexpr int kWheelTurns = 15;
// The banners stand within this height under the top bar, the lock note first.
constexpr int kBannerReach = 200;
// The page's top bar with the back button, the title and the options menu.
constexpr int kTopBarHeight = 80;

// A connected patch of pixels that a predicate picks.
struct Blob {
    QRect bounds;
    int pixels = 0;
    QPoint centre() const { return bounds.center(); }
};

// The connected patches (4-neighbourhood) of pixels inside `area` for which `picked` holds, top to bottom.
std::vector<Blob> blobs(const QImage& image, QRect area, const std::function<bool(QRgb)>& picked) {
    area &= image.rect();
    std::vector<int> seen(size_t(area.width()) * size_t(area.height()), 0);
    std::vector<Blob> found;
    const auto index = [&](int x, int y) { return size_t(y - area.top()) * size_t(area.width()) + size_t(x - area.left()); };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (seen[index(x, y)] || !picked(image.pixel(x, y))) {
                continue;
            }
            Blob blob;
            std::vector<QPoint> stack{{x, y}};
            seen[index(x, y)] = 1;
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                blob.bounds |= QRect(p, QSize(1, 1));
                ++blob.pixels;
                for (const QPoint next : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    if (area.contains(next) && !seen[index(next.x(), next.y())] && picked(image.pixel(next))) {
                        seen[index(next.x(), next.y())] = 1;
                        stack.push_back(next);
                    }
                }
            }
            found.push_back(blob);
        }
    }
    std::sort(found.begin(), found.end(), [](const Blob& a, const Blob& b) { return a.bounds.top() < b.bounds.top(); });
    return found;
}

bool exactly(QRgb pixel, QRgb color) {
    return (pixel & 0xFFFFFF) == color;
}

// Within a few steps of `color` in every channel: text and outlines are drawn with soft edges.
bool near(QRgb pixel, QRgb color) {
    return std::abs(qRed(pixel) - qRed(color)) + std::abs(qGreen(pixel) - qGreen(color)) + std::abs(qBlue(pixel) - qBlue(color)) <
           60;
}

// Orange-ish, also when dimmed over the dark card: the schedule's full-block colour at any opacity.
bool warm(QRgb pixel) {
    return qRed(pixel) - qBlue(pixel) >= 25 && qRed(pixel) > qGreen(pixel) && qGreen(pixel) > qBlue(pixel);
}

// A filled round patch the size of a schedule row's dot (the week bar's segments are longer, the legend's dot
// smaller, and letters and icons are not filled).
bool isDot(const Blob& blob) {
    const int w = blob.bounds.width();
    const int h = blob.bounds.height();
    return w >= 9 && w <= 15 && h >= 9 && h <= 15 && std::abs(w - h) <= 2 && blob.pixels * 100 >= w * h * 65;
}

class KivoSettingsEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool", "trayer"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        ASSERT_TRUE(testing::startTray(session_, QStringLiteral("bottom"), QStringLiteral("left")));
        auto environment = testing::applicationEnvironment(session_, home_.path());
        ASSERT_TRUE(environment);
        testing::hearDeskKivo(*environment);
        environment_ = *environment;

        Defaults& shared = sharedDefaults();
        shared.setBool(QStringLiteral("disableQuit"), false);
        shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
        // Past the first run: the main window opens on the Websites page.
        shared.setBool(QStringLiteral("redesign.firstRunCompleted"), true);
        shared.setBool(QStringLiteral("redesign.launchAtLoginPromptAnswered"), true);
        shared.setBool(QStringLiteral("onboardingSettings"), true);
        ASSERT_TRUE(shared.synchronize());
        shots_ = QDir(plumloft::testing::binaryDir())
                     .filePath(QStringLiteral("tests/kivo_settings_end_to_end_test.shots/") +
                               QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        QDir(shots_).removeRecursively();
        QDir().mkpath(shots_);
    }

    void TearDown() override {
        if (app_.state() != QProcess::NotRunning) {
            keep(QStringLiteral("last"));
        }
        testing::endApplication(app_);
        if (HasFailure()) {
            std::fprintf(stderr, "plumloft said:\n%s\nlog:\n%s\nscreenshots in %s\n", said_.constData(),
                         plumloft::testing::readFile(home_.logFilePath()).constData(), qPrintable(shots_));
        } else {
            QDir(shots_).removeRecursively();
        }
    }

    void seed(const Kivo& kivo) { ASSERT_TRUE(testing::seedPairedKivos(sharedDefaults(), {kivo})); }
    // The paired Kivo as the application stored it.
    std::optional<Kivo> stored() { return testing::storedKivo(sharedDefaults(), kDeskKivoId); }

    void startApplication() {
        app_.setProcessEnvironment(environment_);
        app_.setProcessChannelMode(QProcess::MergedChannels);
        app_.start(plumloft::testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
        ASSERT_TRUE(app_.waitForStarted(10000));
        ASSERT_TRUE(waitForLog("Playing Bluetooth recording"));
        ASSERT_TRUE(waitForLog("Status item uses popover"));
    }
    void endApplication() {
        testing::endApplication(app_);
        said_ += app_.readAll();
    }

    QByteArray log() const { return plumloft::testing::readFile(home_.logFilePath()); }
    bool waitForLog(const QByteArray& text, int milliseconds = 30000) {
        return eventually([&] { return log().contains(text) || app_.state() == QProcess::NotRunning; }, milliseconds) &&
               log().contains(text);
    }
    bool xdotool(const QStringList& arguments) { return session_.run(QStringLiteral("xdotool"), arguments).has_value(); }
    bool click(QPoint at) {
        return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()), QStringLiteral("sleep"),
                        QStringLiteral("0.2"), QStringLiteral("click"), QStringLiteral("1")});
    }
    bool type(const QString& text) {
        return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("80"), text});
    }
    QImage screenshot() { return session_.screenshot(); }
    void keep(const QString& name) { screenshot().save(QDir(shots_).filePath(name + QStringLiteral(".png"))); }

    // The application's visible windows with their frames on the screen.
    std::vector<std::pair<QString, Geometry>> windows() {
        const auto ids = session_.run(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                       QString::number(app_.processId()), QStringLiteral("--name"), QStringLiteral(".*")});
        std::vector<std::pair<QString, Geometry>> found;
        for (const QByteArray& id : ids.value_or(QByteArray()).split('\n')) {
            if (id.trimmed().isEmpty()) {
                continue;
            }
            const auto name = session_.run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::fromLatin1(id)});
            if (const auto frame = testing::geometryOnRoot(session_, id.trimmed().toUInt())) {
                found.emplace_back(QString::fromUtf8(name.value_or(QByteArray()).trimmed()), *frame);
            }
        }
        return found;
    }
    QString windowList() {
        QString out;
        for (const auto& [name, g] : windows()) {
            out += QStringLiteral("%1 %2,%3 %4x%5\n").arg(name).arg(g.x).arg(g.y).arg(g.width).arg(g.height);
        }
        return out;
    }
    // The main window, told from the status item's window (also "PlumLoft") by its size.
    std::optional<Geometry> mainWindow() {
        for (const auto& [name, g] : windows()) {
            if (name == QLatin1String("PlumLoft") && g.width > 600) {
                return g;
            }
        }
        return std::nullopt;
    }
    // A sheet over the main window: a smaller window of the application that `fits` picks.
    std::optional<Geometry> sheet(const std::function<bool(const Geometry&)>& fits) {
        const auto main = mainWindow();
        for (const auto& [name, g] : windows()) {
            if (main && g.width < main->width && g.height > 100 && fits(g)) {
                return g;
            }
        }
        return std::nullopt;
    }
    std::optional<Geometry> anySheet() {
        return sheet([](const Geometry&) { return true; });
    }

    // Opens the main window (the show-window hotkey when it did not open by itself), then the Kivo page of the
    // sidebar and the paired Kivo's row under it, and scrolls to the schedule at the end of the page.
    Geometry openSettingsPage(size_t windows = 1) {
        std::optional<Geometry> frame;
        if (!eventually([&] { return (frame = mainWindow()).has_value(); }, 5000)) {
            xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+s")});
            EXPECT_TRUE(eventually([&] { return (frame = mainWindow()).has_value(); })) << windowList().toStdString();
        }
        if (!frame) {
            return {};
        }
        testing::runEventsFor(1000);
        // A loaded machine may still be laying the window out when the first click comes: click the Kivo row, then
        // the paired Kivo's row, until the page shows its schedule.
        for (int attempt = 0; attempt < 4 && scheduleDots(*frame).size() < windows; ++attempt) {
            click({frame->x + kFirstSidebarRow.x(), frame->y + kFirstSidebarRow.y() + kSidebarRowPitch});
            testing::runEventsFor(500);
            click({frame->x + kFirstKivoRow.x(), frame->y + kFirstKivoRow.y()});
            testing::runEventsFor(1000);
            scrollPage(*frame, kScrollDown);
            eventually([&] { return scheduleDots(*frame).size() >= windows; }, 4000);
        }
        EXPECT_GE(scheduleDots(*frame).size(), windows) << "no schedule on the Kivo page";
        testing::runEventsFor(600);
        return *frame;
    }
    // Turns the mouse wheel over the middle of the page: button 4 scrolls up, 5 down.
    void scrollPage(const Geometry& frame, int button) {
        xdotool({QStringLiteral("mousemove"), QString::number(frame.x + (kSidebarWidth + frame.width) / 2),
                 QString::number(frame.y + frame.height / 2)});
        for (int i = 0; i < kWheelTurns; ++i) {
            xdotool({QStringLiteral("click"), QString::number(button)});
        }
        testing::runEventsFor(600);
    }
    // Whether a tap at `at` leaves the application without a sheet, as a control that does not react does.
    bool opensNothing(QPoint at) {
        click(at);
        testing::runEventsFor(1500);
        return !anySheet().has_value();
    }
    QPoint lockRow(const Geometry& frame) const {
        return {frame.x + (kSidebarWidth + frame.width) / 2, frame.y + frame.height - kLockRowAboveBottom};
    }
    // The schedule rows' dots on the page, top to bottom: at the leading edge of the page's column, which is
    // centred right of the sidebar.
    std::vector<QPoint> scheduleDots(const Geometry& frame) {
        const int columnLeft = frame.x + (kSidebarWidth + frame.width) / 2 - kColumnWidth / 2;
        std::vector<QPoint> dots;
        for (const Blob& blob : blobs(screenshot(), QRect(columnLeft, frame.y, kDotReach, frame.height), warm)) {
            if (isDot(blob)) {
                dots.push_back(blob.centre());
            }
        }
        return dots;
    }
    // The middle of everything near `color` in a sheet (a pill drawn as an outline and its text).
    std::optional<QPoint> outline(const Geometry& g, QRgb color) {
        QRect all;
        int count = 0;
        for (const Blob& blob :
             blobs(screenshot(), QRect(g.x, g.y, g.width, g.height), [color](QRgb p) { return near(p, color); })) {
            all |= blob.bounds;
            count += blob.pixels;
        }
        return count >= 60 ? std::optional(all.center()) : std::nullopt;
    }
    // The first blob of `color` in a sheet of at least `minimum` pixels, optionally the left-most.
    std::optional<QPoint> inSheet(const Geometry& g, const std::function<bool(QRgb)>& picked, int minimum,
                                  bool leftMost = false) {
        std::vector<Blob> found = blobs(screenshot(), QRect(g.x, g.y, g.width, g.height), picked);
        std::erase_if(found, [&](const Blob& b) { return b.pixels < minimum; });
        if (found.empty()) {
            return std::nullopt;
        }
        if (leftMost) {
            return std::min_element(found.begin(), found.end(),
                                    [](const Blob& a, const Blob& b) { return a.bounds.left() < b.bounds.left(); })
                ->centre();
        }
        return found.front().centre();
    }

    plumloft::testing::TemporaryHome home_;
    XvfbSession session_;
    QProcessEnvironment environment_;
    QProcess app_;
    QByteArray said_;
    QString shots_;
};

TEST_F(KivoSettingsEndToEndTest, AWindowAddedThroughTheScheduleCardIsStoredAndStillThereAfterARestart) {
    seed(deskKivo());
    startApplication();
    Geometry frame = openSettingsPage();
    keep(QStringLiteral("settings_page"));
    ASSERT_EQ(scheduleDots(frame).size(), 2u) << "one row per stored window";

    // "Add Time Window" sits under the last row; the kind picker offers the full block first.
    const QPoint lastRow = scheduleDots(frame).back();
    ASSERT_TRUE(click({lastRow.x() + 60, lastRow.y() + 62}));
    std::optional<Geometry> picker;
    ASSERT_TRUE(eventually([&] { return (picker = anySheet()).has_value(); })) << "no kind picker\n"
                                                                               << windowList().toStdString();
    testing::runEventsFor(500);
    keep(QStringLiteral("kind_picker"));
    const auto fullBlock = inSheet(
        *picker, [](QRgb p) { return exactly(p, kKindPickerBlock); }, 40);
    ASSERT_TRUE(fullBlock) << "no full-block choice";
    ASSERT_TRUE(click(*fullBlock));

    // The editor opens on a new window every day; Sunday is taken out and "Done" stores it.
    std::optional<Geometry> editor;
    const auto isPrimary = [](QRgb p) { return exactly(p, kPrimary); };
    ASSERT_TRUE(eventually([&] {
        return (editor = anySheet()).has_value() &&
               blobs(screenshot(), QRect(editor->x, editor->y, editor->width, editor->height), isPrimary).size() >= 8;
    })) << "no editor with seven days and Done\n"
        << windowList().toStdString();
    testing::runEventsFor(500);
    keep(QStringLiteral("editor"));
    const auto sunday = inSheet(*editor, isPrimary, 300, true);
    ASSERT_TRUE(click(*sunday));
    testing::runEventsFor(400);
    keep(QStringLiteral("editor_without_sunday"));
    std::vector<Blob> pills = blobs(screenshot(), QRect(editor->x, editor->y, editor->width, editor->height), isPrimary);
    ASSERT_FALSE(pills.empty());
    ASSERT_TRUE(click(std::max_element(pills.begin(), pills.end(), [](const Blob& a, const Blob& b) {
                          return a.bounds.top() < b.bounds.top();
                      })->centre()));
    ASSERT_TRUE(eventually([&] { return !anySheet().has_value(); })) << "the editor stayed open";

    std::optional<Kivo> kivo;
    ASSERT_TRUE(eventually([&] { return (kivo = stored()) && kivo->blockIntervals().size() == 3; }))
        << "the new window was not stored";
    const ScheduleInterval added = kivo->blockIntervals().back();
    EXPECT_EQ(added.startMinute, 1320);
    EXPECT_EQ(added.endMinute, 480);
    EXPECT_EQ(added.days.rawValue(), 126) << "every day but Sunday";
    ASSERT_TRUE(eventually([&] { return scheduleDots(frame).size() == 3; })) << "the page shows no third row";
    keep(QStringLiteral("added"));

    // Ended and started again: the window is in the stored settings and on the page.
    endApplication();
    kivo = stored();
    ASSERT_TRUE(kivo);
    ASSERT_EQ(kivo->blockIntervals().size(), 3u);
    EXPECT_EQ(kivo->blockIntervals().back().id, added.id);
    startApplication();
    frame = openSettingsPage(3);
    keep(QStringLiteral("after_restart"));
    EXPECT_EQ(scheduleDots(frame).size(), 3u);
}

TEST_F(KivoSettingsEndToEndTest, APasscodeLockRefusesLooseningEditsUntilThePasscodeIsTyped) {
    Kivo kivo = deskKivo();
    kivo.lockSettings = true;
    kivo.lockTypeRaw = QStringLiteral("passcode");
    kivo.lockPasscode = QString::fromLatin1(kPasscode);
    seed(kivo);
    startApplication();
    const Geometry frame = openSettingsPage(2);
    keep(QStringLiteral("locked_page"));
    std::vector<QPoint> rows = scheduleDots(frame);
    ASSERT_EQ(rows.size(), 2u);

    // Neither a tap on the weekend window nor one on the lock row opens anything while the lock holds.
    EXPECT_TRUE(opensNothing({rows.back().x() + 200, rows.back().y()})) << "an editor opened on a locked Kivo\n"
                                                                        << windowList().toStdString();
    EXPECT_TRUE(opensNothing(lockRow(frame))) << "the lock sheet opened on a locked Kivo";
    keep(QStringLiteral("locked_taps"));
    EXPECT_EQ(stored()->blockIntervals().size(), 2u);

    // The lock note, the first of the banners under the top bar, asks for the passcode.
    scrollPage(frame, kScrollUp);
    const int columnLeft = frame.x + (kSidebarWidth + frame.width) / 2 - kColumnWidth / 2;
    const auto banners = blobs(screenshot(), QRect(columnLeft, frame.y + kTopBarHeight, kColumnWidth, kBannerReach),
                               [](QRgb p) { return exactly(p, kWarningText); });
    ASSERT_FALSE(banners.empty()) << "no lock note";
    ASSERT_TRUE(click({columnLeft + kColumnWidth / 2, banners.front().centre().y()}));
    std::optional<Geometry> passcode;
    ASSERT_TRUE(eventually([&] { return (passcode = anySheet()).has_value(); })) << "no passcode sheet\n"
                                                                                 << windowList().toStdString();
    testing::runEventsFor(600);
    keep(QStringLiteral("passcode_sheet"));
    ASSERT_TRUE(type(QString::fromLatin1(kPasscode)));
    ASSERT_TRUE(waitForLog("\"method\": \"passcode\"")) << "the passcode unlock was not reported";
    ASSERT_TRUE(eventually([&] { return !anySheet().has_value(); })) << "the passcode sheet stayed open";
    testing::runEventsFor(600);
    keep(QStringLiteral("unlocked"));

    // Now the same tap opens the window's editor, whose "Delete" removes it.
    scrollPage(frame, kScrollDown);
    rows = scheduleDots(frame);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_TRUE(click({rows.back().x() + 200, rows.back().y()}));
    std::optional<Geometry> editor;
    std::optional<QPoint> remove;
    ASSERT_TRUE(eventually([&] {
        return (editor = anySheet()).has_value() && (remove = outline(*editor, kNegative)).has_value();
    })) << "no editor with Delete\n"
        << windowList().toStdString();
    testing::runEventsFor(400);
    keep(QStringLiteral("unlocked_editor"));
    ASSERT_TRUE(click(*remove));
    std::optional<Kivo> after;
    ASSERT_TRUE(eventually([&] { return (after = stored()) && after->blockIntervals().size() == 1; }))
        << "the window was not deleted";
    EXPECT_EQ(after->blockIntervals().front().id, QStringLiteral("night"));
    EXPECT_EQ(after->lockSettings, true) << "the lock stays on";

    // The passcode lifted the lock for this visit only: back on the Kivo list and in again, the last window's
    // row does not react once more.
    ASSERT_TRUE(click({frame.x + kFirstSidebarRow.x(), frame.y + kFirstSidebarRow.y() + kSidebarRowPitch}));
    ASSERT_TRUE(eventually([&] { return scheduleDots(frame).empty(); })) << "the Kivo list did not show";
    openSettingsPage(1);
    rows = scheduleDots(frame);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(opensNothing({rows.back().x() + 200, rows.back().y()})) << "the lock did not hold again";
    keep(QStringLiteral("relocked"));
}

TEST_F(KivoSettingsEndToEndTest, APasscodeLockSetUpInTheLockSheetHoldsAtOnce) {
    seed(deskKivo());
    startApplication();
    const Geometry frame = openSettingsPage(2);

    // The lock row at the end of the page opens the lock sheet; the passcode kind, the switch, a passcode typed
    // twice and "Lock" engage it.
    ASSERT_TRUE(click(lockRow(frame)));
    std::optional<Geometry> lockSheet;
    ASSERT_TRUE(eventually([&] { return (lockSheet = anySheet()).has_value(); })) << "no lock sheet\n"
                                                                                  << windowList().toStdString();
    testing::runEventsFor(600);
    keep(QStringLiteral("lock_sheet"));
    const auto done = inSheet(
        *lockSheet, [](QRgb p) { return exactly(p, kPrimary); }, 300);
    ASSERT_TRUE(done) << "no Done in the lock sheet";
    ASSERT_TRUE(click(*done + kPasscodeKindFromDone));
    // The sheet grows by the passcode's button and is centred anew.
    std::optional<QPoint> moved;
    ASSERT_TRUE(eventually([&] {
        lockSheet = anySheet();
        std::vector<Blob> found =
            lockSheet ? blobs(screenshot(), QRect(lockSheet->x, lockSheet->y, lockSheet->width, lockSheet->height),
                              [](QRgb p) { return exactly(p, kPrimary); })
                      : std::vector<Blob>{};
        std::erase_if(found, [](const Blob& b) { return b.pixels < 300; });
        if (found.size() < 2) {
            return false;
        }
        moved = found.back().centre();
        return true;
    })) << "no passcode kind";
    ASSERT_TRUE(click(*moved + kLockSwitchFromDone));
    testing::runEventsFor(800);
    keep(QStringLiteral("new_passcode"));
    ASSERT_TRUE(type(QString::fromLatin1(kPasscode)));
    testing::runEventsFor(800);
    ASSERT_TRUE(type(QString::fromLatin1(kPasscode)));
    testing::runEventsFor(800);
    keep(QStringLiteral("confirm"));
    lockSheet = anySheet();
    ASSERT_TRUE(lockSheet);
    std::vector<Blob> pills = blobs(screenshot(), QRect(lockSheet->x, lockSheet->y, lockSheet->width, lockSheet->height),
                                    [](QRgb p) { return exactly(p, kPrimary); });
    ASSERT_FALSE(pills.empty()) << "no Lock button";
    ASSERT_TRUE(click(pills.front().centre()));

    std::optional<Kivo> kivo;
    ASSERT_TRUE(eventually([&] { return (kivo = stored()) && kivo->lockSettings == true; })) << "the lock was not stored";
    EXPECT_EQ(kivo->lockTypeRaw, QStringLiteral("passcode"));
    EXPECT_EQ(kivo->lockPasscode, QString::fromLatin1(kPasscode));
    ASSERT_TRUE(eventually([&] { return !anySheet().has_value(); })) << "the lock sheet stayed open";
    testing::runEventsFor(600);
    keep(QStringLiteral("locked"));

    // The lock holds on the page at once: a window's row does not react.
    scrollPage(frame, kScrollDown);
    const std::vector<QPoint> rows = scheduleDots(frame);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(opensNothing({rows.back().x() + 200, rows.back().y()})) << "an editor opened on a locked Kivo";
}

}  // namespace
}  // namespace plumloft
