// The real `plumloft` on a private X11 desktop with a paired Kivo heard on the desk (a recorded radio), driven with
// xdotool through the main window's sidebar to the Kivo's settings page. A full-block window added through the schedule
// card, its kind picker and its editor is stored at once and is still on the page after the application was ended and
// started again. With the Kivo's passcode lock on, neither a tap on a window nor one on the lock row opens anything;
// the lock note asks for the passcode in a sheet, and once it is typed the window can be deleted, until the page is
// left. A passcode lock set up in the lock sheet is stored and holds at once. Screenshots of each step are kept in the
// build tree.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <vector>

#include "PlumLoft/model/kivo.h"
#include "platform/foundation/defaults.h"
#include "tools/desktop_test_support.h"
#include "tools/seeded_profile.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::Window;

using testing::deskKivo;
using testing::kDeskKivoId;

constexpr char kPasscode[] = "2580";

// Only the page right of the sidebar is searched for the schedule's dots.
using testing::kSidebarWidth;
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
constexpr QPoint kPasscodeKindFromDone{-163, -214};
constexpr QPoint kLockSwitchFromDone{-2, -349};
constexpr int kScrollUp = 4;
constexpr int kScrollDown = 5;
constexpr int kWheelTurns = 15;
// The banners stand within this height under the top bar, the lock note first.
constexpr int kBannerReach = 200;
// The page's top bar with the back button, the title and the options menu.
constexpr int kTopBarHeight = 80;
// How long a tap has to open something before it counts as one that opened nothing.
constexpr int kNothingOpensMs = 5000;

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

class KivoSettingsEndToEndTest : public testing::DesktopTest {
protected:
    KivoSettingsEndToEndTest()
        : DesktopTest({.tray = testing::TrayPlace::bottomLeft, .programs = {QStringLiteral("tesseract")}}) {}

    void SetUp() override {
        testing::hearDeskKivo(desktop());
        Defaults& shared = sharedDefaults();
        testing::seedReturningUser(shared);
        ASSERT_TRUE(shared.synchronize());
        DesktopTest::SetUp();
    }

    void seed(const Kivo& kivo) { ASSERT_TRUE(testing::seedPairedKivos(sharedDefaults(), {kivo})); }
    // The paired Kivo as the application stored it.
    std::optional<Kivo> stored() { return testing::storedKivo(sharedDefaults(), kDeskKivoId); }

    void startApplication() {
        ASSERT_TRUE(desktop().startApplication());
        ASSERT_TRUE(desktop().waitForLog("Playing Bluetooth recording", ++starts_));
    }

    bool click(QPoint at) { return desktop().click(at); }
    bool type(const QString& text) { return desktop().type(text); }
    QImage screenshot() { return desktop().screenshot(); }
    void keep(const QString& name) { desktop().keep(desktop().stillScreen(), name); }
    std::string windowList() { return desktop().windowList().toStdString(); }

    // The main window, and a sheet over it that `fits` picks.
    std::optional<Window> mainWindow() { return desktop().windowWhere(testing::isMainWindow); }
    std::optional<Window> sheet(const std::function<bool(const Window&)>& fits) {
        const auto main = mainWindow();
        return main ? desktop().windowWhere([&](const Window& w) { return testing::sheetOf(*main)(w) && fits(w); })
                    : std::nullopt;
    }
    std::optional<Window> anySheet() {
        return sheet([](const Window&) { return true; });
    }

    // Brings the main window to the front with the show-window hotkey, opens the Kivo page of the sidebar and the
    // paired Kivo's row under it, and scrolls to the schedule at the end of the page, which shows `windows` rows.
    QRect openSettingsPage(size_t windows = 1) {
        EXPECT_TRUE(desktop().key(QStringLiteral("alt+shift+s")));
        const auto main = desktop().focusWindow(testing::isMainWindow);
        EXPECT_TRUE(main) << "no main window\n" << windowList();
        if (!main) {
            return {};
        }
        const QRect frame = main->frame;
        const QRect sidebar = testing::sidebarOf(main->frame);
        EXPECT_TRUE(desktop().waitForPhrase(sidebar, QStringLiteral("Websites"))) << "no sidebar";
        EXPECT_TRUE(click(testing::sidebarRow(frame, 1)));
        const auto kivo = desktop().waitForPhrase(sidebar, QStringLiteral("Desk"));
        EXPECT_TRUE(kivo) << "the paired Kivo is not in the sidebar";
        if (!kivo) {
            return frame;
        }
        const QImage list = screenshot();
        EXPECT_TRUE(click(kivo->center()));
        EXPECT_TRUE(desktop().waitForChange(list, frame)) << "the Kivo's row opened nothing";
        scrollPage(frame, kScrollDown);
        EXPECT_TRUE(eventually([&] { return scheduleDots(frame).size() >= windows; })) << "no schedule on the Kivo page";
        return frame;
    }
    // Turns the mouse wheel over the middle of the page: button 4 scrolls up, 5 down.
    void scrollPage(const QRect& frame, int button) {
        EXPECT_TRUE(desktop().session().run(
            QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(frame.x() + (kSidebarWidth + frame.width()) / 2),
             QString::number(frame.center().y()), QStringLiteral("click"), QStringLiteral("--repeat"),
             QString::number(kWheelTurns), QStringLiteral("--delay"), QStringLiteral("20"), QString::number(button)}));
        desktop().stillScreen(frame);
    }
    // Whether a tap at `at` leaves the application without a sheet, as a control that does not react does.
    bool opensNothing(QPoint at) {
        click(at);
        return !desktop().waitForWindow([&](const Window&) { return anySheet().has_value(); }, kNothingOpensMs);
    }
    QPoint lockRow(const QRect& frame) const {
        return {frame.x() + (kSidebarWidth + frame.width()) / 2, frame.bottom() + 1 - kLockRowAboveBottom};
    }
    // The schedule rows' dots on the page, top to bottom: at the leading edge of the page's column, which is
    // centred right of the sidebar.
    std::vector<QPoint> scheduleDots(const QRect& frame) {
        const int columnLeft = frame.x() + (kSidebarWidth + frame.width()) / 2 - kColumnWidth / 2;
        std::vector<QPoint> dots;
        for (const Blob& blob : blobs(screenshot(), QRect(columnLeft, frame.y(), kDotReach, frame.height()), warm)) {
            if (isDot(blob)) {
                dots.push_back(blob.centre());
            }
        }
        return dots;
    }
    // The middle of everything near `color` in a sheet (a pill drawn as an outline and its text).
    std::optional<QPoint> outline(const Window& sheet, QRgb color) {
        QRect all;
        int count = 0;
        for (const Blob& blob : blobs(screenshot(), sheet.frame, [color](QRgb p) { return near(p, color); })) {
            all |= blob.bounds;
            count += blob.pixels;
        }
        return count >= 60 ? std::optional(all.center()) : std::nullopt;
    }
    // The first blob of `color` in a sheet of at least `minimum` pixels, optionally the left-most.
    std::optional<QPoint> inSheet(const Window& sheet, const std::function<bool(QRgb)>& picked, int minimum,
                                  bool leftMost = false) {
        std::vector<Blob> found = blobs(screenshot(), sheet.frame, picked);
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

    int starts_ = 0;
};

TEST_F(KivoSettingsEndToEndTest, AWindowAddedThroughTheScheduleCardIsStoredAndStillThereAfterARestart) {
    seed(deskKivo());
    startApplication();
    ASSERT_FALSE(HasFatalFailure());
    QRect frame = openSettingsPage(2);
    keep(QStringLiteral("settings_page"));
    ASSERT_EQ(scheduleDots(frame).size(), 2u) << "one row per stored window";

    // "Add Time Window" sits under the last row; the kind picker offers the full block first.
    const QPoint lastRow = scheduleDots(frame).back();
    ASSERT_TRUE(click({lastRow.x() + 60, lastRow.y() + 62}));
    std::optional<Window> picker;
    ASSERT_TRUE(eventually([&] { return (picker = anySheet()).has_value(); })) << "no kind picker\n" << windowList();
    // The picker's window shows a while before it is drawn (seconds in a sanitizer build), and meanwhile its frame
    // still shows the page under it, whose schedule has full-block rows and bars of the same colour: the choice is
    // looked for only once the picker's own heading is on the screen, and in one still screenshot of it.
    ASSERT_TRUE(desktop().waitForPhrase(picker->frame, QStringLiteral("Add time window"))) << "the kind picker is not drawn";
    const QImage drawn = desktop().stillScreen(picker->frame);
    const auto fullBlockTitle = testing::phraseIn(drawn, picker->frame, QStringLiteral("Full block"));
    ASSERT_TRUE(fullBlockTitle) << "no full-block choice";
    const QRect fullBlockRow(picker->frame.left(), fullBlockTitle->top() - fullBlockTitle->height(),
                             fullBlockTitle->left() - picker->frame.left(), 4 * fullBlockTitle->height());
    const std::vector<Blob> rowDots = blobs(drawn, fullBlockRow, [](QRgb p) { return exactly(p, kKindPickerBlock); });
    const auto fullBlock = std::find_if(rowDots.begin(), rowDots.end(), isDot);
    ASSERT_NE(fullBlock, rowDots.end()) << "no full-block dot beside its title";
    desktop().keep(drawn, QStringLiteral("kind_picker"));
    ASSERT_TRUE(click(fullBlock->centre()));

    // The editor opens on a new window every day; Sunday is taken out and "Done" stores it.
    std::optional<Window> editor;
    const auto isPrimary = [](QRgb p) { return exactly(p, kPrimary); };
    ASSERT_TRUE(eventually([&] {
        return (editor = anySheet()).has_value() && blobs(screenshot(), editor->frame, isPrimary).size() >= 8;
    })) << "no editor with seven days and Done\n"
        << windowList();
    keep(QStringLiteral("editor"));
    const auto sunday = inSheet(*editor, isPrimary, 300, true);
    ASSERT_TRUE(sunday);
    const size_t chosenDays = blobs(screenshot(), editor->frame, isPrimary).size();
    ASSERT_TRUE(click(*sunday));
    ASSERT_TRUE(eventually([&] { return blobs(screenshot(), editor->frame, isPrimary).size() < chosenDays; }))
        << "Sunday stays chosen";
    keep(QStringLiteral("editor_without_sunday"));
    std::vector<Blob> pills = blobs(screenshot(), editor->frame, isPrimary);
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
    EXPECT_TRUE(desktop().endApplication());
    kivo = stored();
    ASSERT_TRUE(kivo);
    ASSERT_EQ(kivo->blockIntervals().size(), 3u);
    EXPECT_EQ(kivo->blockIntervals().back().id, added.id);
    startApplication();
    ASSERT_FALSE(HasFatalFailure());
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
    ASSERT_FALSE(HasFatalFailure());
    const QRect frame = openSettingsPage(2);
    keep(QStringLiteral("locked_page"));
    std::vector<QPoint> rows = scheduleDots(frame);
    ASSERT_EQ(rows.size(), 2u);

    // Neither a tap on the weekend window nor one on the lock row opens anything while the lock holds.
    EXPECT_TRUE(opensNothing({rows.back().x() + 200, rows.back().y()})) << "an editor opened on a locked Kivo\n" << windowList();
    EXPECT_TRUE(opensNothing(lockRow(frame))) << "the lock sheet opened on a locked Kivo";
    keep(QStringLiteral("locked_taps"));
    EXPECT_EQ(stored()->blockIntervals().size(), 2u);

    // The lock note, the first of the banners under the top bar, asks for the passcode.
    scrollPage(frame, kScrollUp);
    const int columnLeft = frame.x() + (kSidebarWidth + frame.width()) / 2 - kColumnWidth / 2;
    const QRect bannerArea(columnLeft, frame.y() + kTopBarHeight, kColumnWidth, kBannerReach);
    std::vector<Blob> banners;
    ASSERT_TRUE(eventually([&] {
        banners = blobs(screenshot(), bannerArea, [](QRgb p) { return exactly(p, kWarningText); });
        return !banners.empty();
    })) << "no lock note";
    ASSERT_TRUE(click({columnLeft + kColumnWidth / 2, banners.front().centre().y()}));
    std::optional<Window> passcode;
    ASSERT_TRUE(eventually([&] { return (passcode = anySheet()).has_value(); })) << "no passcode sheet\n" << windowList();
    ASSERT_TRUE(desktop().focusWindow([&](const Window& w) { return w.id == passcode->id; })) << windowList();
    keep(QStringLiteral("passcode_sheet"));
    ASSERT_TRUE(type(QString::fromLatin1(kPasscode)));
    ASSERT_TRUE(desktop().waitForLog("\"method\": \"passcode\"")) << "the passcode unlock was not reported";
    ASSERT_TRUE(eventually([&] { return !anySheet().has_value(); })) << "the passcode sheet stayed open";
    keep(QStringLiteral("unlocked"));

    // Now the same tap opens the window's editor, whose "Delete" removes it.
    scrollPage(frame, kScrollDown);
    ASSERT_TRUE(eventually([&] { return (rows = scheduleDots(frame)).size() == 2; })) << "the schedule is not shown again";
    ASSERT_TRUE(click({rows.back().x() + 200, rows.back().y()}));
    std::optional<Window> editor;
    std::optional<QPoint> remove;
    ASSERT_TRUE(eventually([&] {
        return (editor = anySheet()).has_value() && (remove = outline(*editor, kNegative)).has_value();
    })) << "no editor with Delete\n"
        << windowList();
    keep(QStringLiteral("unlocked_editor"));
    ASSERT_TRUE(click(*remove));
    std::optional<Kivo> after;
    ASSERT_TRUE(eventually([&] { return (after = stored()) && after->blockIntervals().size() == 1; }))
        << "the window was not deleted";
    EXPECT_EQ(after->blockIntervals().front().id, QStringLiteral("night"));
    EXPECT_EQ(after->lockSettings, true) << "the lock stays on";

    // The passcode lifted the lock for this visit only: back on the Kivo list and in again, the last window's
    // row does not react once more.
    ASSERT_TRUE(eventually([&] { return !anySheet().has_value(); })) << "the editor stayed open";
    ASSERT_TRUE(click(testing::sidebarRow(frame, 1)));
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
    ASSERT_FALSE(HasFatalFailure());
    const QRect frame = openSettingsPage(2);

    // The lock row at the end of the page opens the lock sheet; the passcode kind, the switch, a passcode typed
    // twice and "Lock" engage it.
    ASSERT_TRUE(click(lockRow(frame)));
    std::optional<Window> lockSheet;
    ASSERT_TRUE(eventually([&] { return (lockSheet = anySheet()).has_value(); })) << "no lock sheet\n" << windowList();
    std::optional<QPoint> done;
    ASSERT_TRUE(eventually([&] {
        return (done = inSheet(
                    *lockSheet, [](QRgb p) { return exactly(p, kPrimary); }, 300))
            .has_value();
    })) << "no Done in the lock sheet";
    keep(QStringLiteral("lock_sheet"));
    ASSERT_TRUE(click(*done + kPasscodeKindFromDone));
    // The sheet grows by the passcode's button and is centred anew.
    std::optional<QPoint> moved;
    ASSERT_TRUE(eventually([&] {
        lockSheet = anySheet();
        std::vector<Blob> found =
            lockSheet ? blobs(screenshot(), lockSheet->frame, [](QRgb p) { return exactly(p, kPrimary); }) : std::vector<Blob>{};
        std::erase_if(found, [](const Blob& b) { return b.pixels < 300; });
        if (found.size() < 2) {
            return false;
        }
        moved = found.back().centre();
        return true;
    })) << "no passcode kind";
    desktop().stillScreen(lockSheet->frame);
    ASSERT_TRUE(click(*moved + kLockSwitchFromDone));
    // The new passcode is asked for, then asked for again; each is typed once its question shows.
    std::optional<Window> asking;
    ASSERT_TRUE(eventually([&] { return (asking = anySheet()).has_value(); })) << windowList();
    ASSERT_TRUE(desktop().waitForPhrase(asking->frame, QStringLiteral("Enter a new passcode"))) << "no new passcode asked for";
    ASSERT_TRUE(desktop().focusWindow([&](const Window& w) { return w.id == asking->id; })) << windowList();
    keep(QStringLiteral("new_passcode"));
    ASSERT_TRUE(type(QString::fromLatin1(kPasscode)));
    ASSERT_TRUE(desktop().waitForPhrase(asking->frame, QStringLiteral("Re-enter passcode"))) << "the passcode is not asked again";
    keep(QStringLiteral("typed_once"));
    ASSERT_TRUE(type(QString::fromLatin1(kPasscode)));
    // Back in the lock sheet, its "Lock" button engages the lock.
    std::vector<Blob> pills;
    ASSERT_TRUE(eventually([&] {
        lockSheet = anySheet();
        pills =
            lockSheet ? blobs(screenshot(), lockSheet->frame, [](QRgb p) { return exactly(p, kPrimary); }) : std::vector<Blob>{};
        return !pills.empty();
    })) << "no Lock button\n"
        << windowList();
    keep(QStringLiteral("confirm"));
    ASSERT_TRUE(click(pills.front().centre()));

    std::optional<Kivo> kivo;
    ASSERT_TRUE(eventually([&] { return (kivo = stored()) && kivo->lockSettings == true; })) << "the lock was not stored";
    EXPECT_EQ(kivo->lockTypeRaw, QStringLiteral("passcode"));
    EXPECT_EQ(kivo->lockPasscode, QString::fromLatin1(kPasscode));
    ASSERT_TRUE(eventually([&] { return !anySheet().has_value(); })) << "the lock sheet stayed open";
    keep(QStringLiteral("locked"));

    // The lock holds on the page at once: a window's row does not react.
    scrollPage(frame, kScrollDown);
    std::vector<QPoint> rows;
    ASSERT_TRUE(eventually([&] { return (rows = scheduleDots(frame)).size() == 2; })) << "the schedule is not shown";
    EXPECT_TRUE(opensNothing({rows.back().x() + 200, rows.back().y()})) << "an editor opened on a locked Kivo";
}

}  // namespace
}  // namespace plumloft
