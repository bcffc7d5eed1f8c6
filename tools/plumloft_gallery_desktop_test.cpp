// The real `plumloft --gallery` on a private X11 desktop (Xvfb and Openbox), driven with xdotool as a user would: the
// settings passcode prompt takes the keyboard when it appears, a wrong passcode typed into it shows its error, and
// "Forgot passcode?" asks in a real message box before anything is erased, which Escape dismisses; the live Kivo scan
// page listens to the radio, here a recorded one; a Kivo's zone card switches to blocking away from the Kivo and its
// radius slider follows a drag; the shortcut recorder records in the application's accent. Screenshots are kept in
// the build tree.
#include <gtest/gtest.h>

#include <QImage>

#include "tools/desktop_test_support.h"
#include "tools/seeded_profile.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::Window;

// Colours of the dark appearance the gallery opens in, as the application does.
constexpr QRgb kAccentText = 0x8F97FF;   // "Forgot passcode?"
constexpr QRgb kWarningText = 0xF5B94A;  // the prompt's error line
// Colours of the classic theme.
constexpr QRgb kRecorderIdleOutline = 0x999999;  // the shortcut recorder's grey outline, as blended on screen
// Colours of the Kivo scan page's theme.
constexpr QRgb kScanningText = 0x4A9D52;  // the status "Scanning", on a radio that is on (small text: few exact pixels)
constexpr QRgb kSignalText = 0x6672FF;    // a Kivo card's last signal, the chart's median line, the suggestions
// Colours of the Kivo zone card, which is drawn dark.
constexpr QRgb kSelectorThumb = 0x6672FF;  // the chosen option of a two-option selector
constexpr QRgb kSliderFill = 0x8F97FF;     // the radius slider's fill, in the application's accent

const QString kGalleryTitle = QStringLiteral("PlumLoft — gallery");

class GalleryDesktopTest : public testing::DesktopTest {
protected:
    // The gallery on `page`, once its window is in front.
    // A page named alone opens the gallery on it.
    void openGallery(const QString& page) {
        ASSERT_TRUE(desktop().startApplication({QStringLiteral("--gallery-page"), page}, {}));
        gallery_ = desktop().focusWindow(testing::named(kGalleryTitle));
        ASSERT_TRUE(gallery_) << "no gallery window\n" << desktop().windowList().toStdString();
    }
    QImage screenshot() { return desktop().screenshot(); }
    // The bounds of the pixels of `color` in `image` (antialiasing leaves only the glyphs' cores exact), within
    // `area` when one is given.
    static std::optional<QRect> boundsOf(const QImage& image, QRgb color, int atLeast = 30, QRect area = {}) {
        return boundsAndCount(image, color, atLeast, area).first;
    }
    static std::pair<std::optional<QRect>, int> boundsAndCount(const QImage& image, QRgb color, int atLeast = 30,
                                                               QRect area = {}) {
        if (area.isNull()) {
            area = image.rect();
        }
        QRect found;
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                if ((image.pixel(x, y) & 0xFFFFFF) == color) {
                    found |= QRect(x, y, 1, 1);
                    ++count;
                }
            }
        }
        return {count >= atLeast ? std::optional<QRect>(found) : std::nullopt, count};
    }

    // How many pixels of `area` in `image` are of a kind of colour.
    static int countOf(const QImage& image, const std::function<bool(QRgb)>& kind, QRect area) {
        int count = 0;
        area &= image.rect();
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                count += kind(image.pixel(x, y)) ? 1 : 0;
            }
        }
        return count;
    }

    std::optional<Window> gallery_;
};

TEST_F(GalleryDesktopTest, ThePasscodePromptTakesTypingAndAsksBeforeErasing) {
    openGallery(QStringLiteral("Lock: prompts"));
    ASSERT_FALSE(HasFatalFailure());
    // The prompt's link is drawn once the window has painted.
    std::optional<QRect> link;
    ASSERT_TRUE(eventually([&] { return (link = boundsOf(screenshot(), kAccentText)).has_value(); }))
        << "no \"Forgot passcode?\" on the page";
    EXPECT_FALSE(boundsOf(screenshot(), kWarningText)) << "no error before anything was typed";

    // Each prompt's hidden field takes the keyboard as it appears, so the last one has it: four wrong digits show
    // its error line.
    ASSERT_TRUE(desktop().type(QStringLiteral("1111")));
    ASSERT_TRUE(eventually([&] { return boundsOf(screenshot(), kWarningText).has_value(); })) << "no \"Incorrect passcode\"";
    desktop().keep(desktop().stillScreen(), QStringLiteral("wrong_passcode"));

    // "Forgot passcode?" asks first, in a message box of its own; Escape answers "Cancel" and erases nothing.
    ASSERT_TRUE(desktop().click(link->center()));
    const auto confirmation = desktop().focusWindow([&](const Window& w) { return w.id != gallery_->id; });
    ASSERT_TRUE(confirmation) << "no confirmation\n" << desktop().windowList().toStdString();
    desktop().keep(desktop().stillScreen(confirmation->frame), QStringLiteral("erase_confirmation"));
    ASSERT_TRUE(desktop().key(QStringLiteral("Escape")));
    EXPECT_TRUE(eventually([&] { return desktop().windows().size() == 1; })) << "the confirmation stays";
    EXPECT_EQ(desktop().application().state(), QProcess::Running) << "nothing was erased and relaunched";
}

// A click starts recording, and the recorder says so with an outline in the application's accent, as the other
// controls of its window, not in the platform's blue. Its 1-point outline is blended with the background, so colours
// are told apart by kind rather than exactly: the accent is a violet blue with as much red as green, the platform's
// blue has almost no red.
TEST_F(GalleryDesktopTest, TheShortcutRecorderRecordsInTheAccent) {
    const auto accentLike = [](QRgb c) { return qBlue(c) > qRed(c) + 60 && qRed(c) > 90 && std::abs(qRed(c) - qGreen(c)) < 24; };
    const auto platformBlueLike = [](QRgb c) { return qBlue(c) > 150 && qRed(c) < 60 && qGreen(c) > qRed(c) + 40; };
    openGallery(QStringLiteral("Shortcut recorder: idle"));
    ASSERT_FALSE(HasFatalFailure());
    std::optional<QRect> outline;
    // The page's right half below the gallery's own bar, where the recorder sits at the trailing edge.
    const auto page = [this] {
        const QImage shown = screenshot();
        return QRect(shown.width() / 2, 60, shown.width() / 2, shown.height() - 60);
    };
    ASSERT_TRUE(eventually([&] { return boundsOf(screenshot(), kRecorderIdleOutline, 30, page()).has_value(); }))
        << "no recorder on the page";
    // Where it stands once the page has settled.
    ASSERT_TRUE(outline = boundsOf(desktop().stillScreen(), kRecorderIdleOutline, 30, page())) << "the recorder went";
    const QRect around = outline->adjusted(-4, -4, 4, 4);
    EXPECT_LT(countOf(screenshot(), accentLike, around), 10) << "the accent before recording";

    ASSERT_TRUE(desktop().click(outline->center()));
    if (!eventually([&] { return countOf(screenshot(), accentLike, around) > 100; })) {
        // Whether the click started nothing (the grey outline is still there) or drew recording in other colours.
        const QImage shown = screenshot();
        ADD_FAILURE() << "no accent outline while recording: the click at " << outline->center().x() << ","
                      << outline->center().y() << " left " << countOf(shown, accentLike, around) << " accent and "
                      << boundsAndCount(shown, kRecorderIdleOutline, 30, around).second << " idle grey pixels around it\n"
                      << desktop().windowList().toStdString();
    }
    EXPECT_EQ(countOf(screenshot(), platformBlueLike, around), 0) << "the platform's blue is shown";
    desktop().keep(desktop().stillScreen(), QStringLiteral("shortcut_recorder_recording"));
}

TEST_F(GalleryDesktopTest, TheLiveScanPageHearsTheRadio) {
    testing::hearDeskKivo(desktop());
    openGallery(QStringLiteral("Kivo scan: live"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(eventually([&] { return boundsOf(screenshot(), kScanningText, 5).has_value(); }))
        << "the page did not start scanning on a powered radio";
    EXPECT_TRUE(eventually([&] { return boundsOf(screenshot(), kSignalText, 60).has_value(); })) << "no Kivo heard";
    desktop().keep(QStringLiteral("kivo_scan_live"));
}

TEST_F(GalleryDesktopTest, TheZoneCardSwitchesToScrollZoneAndItsSliderFollowsADrag) {
    openGallery(QStringLiteral("Kivo zone radar card"));
    ASSERT_FALSE(HasFatalFailure());
    // Two cards side by side: the left one blocks inside its range (one chosen option), the right one away from it,
    // near home (two chosen options).
    std::optional<QRect> thumbs;
    ASSERT_TRUE(eventually([&] { return boundsOf(screenshot(), kSelectorThumb, 500).has_value(); }))
        << "no zone selector on the page";
    // The cards are centred on the page: they are read once the page has settled, and so after each change below.
    const QImage settled = desktop().stillScreen();
    ASSERT_TRUE(thumbs = boundsOf(settled, kSelectorThumb, 500)) << "the zone selectors went";
    const QRect left(0, 0, thumbs->center().x(), settled.height());
    const auto [blockZone, before] = boundsAndCount(settled, kSelectorThumb, 500, left);
    ASSERT_TRUE(blockZone) << "the left card's selector";

    // "Scroll zone" is the other half of the selector the thumb lies under.
    ASSERT_TRUE(desktop().click(blockZone->center() + QPoint(blockZone->width(), 0)));
    // Captured by name: clang before 16 cannot capture a structured binding, and the sanitizer builds use clang.
    EXPECT_TRUE(eventually([&, before = before] {
        return boundsAndCount(screenshot(), kSelectorThumb, 500, left).second > before * 3 / 2;
    })) << "no away choice after choosing the scroll zone";

    // The card grows by the second selector, and moves up by half of that.
    const std::optional<QRect> fill = boundsOf(desktop().stillScreen(), kSliderFill, 10, left);
    ASSERT_TRUE(fill) << "no radius slider";
    const int start = fill->width();
    const QPoint knob(fill->right() + 4, fill->center().y());
    ASSERT_TRUE(desktop().drag(knob, knob + QPoint(240, 0)));
    EXPECT_TRUE(eventually([&] {
        const auto after = boundsOf(screenshot(), kSliderFill, 10, left);
        return after && after->width() > start + 200;
    })) << "the fill did not follow the drag";
    desktop().keep(QStringLiteral("kivo_zone_card"));
    EXPECT_EQ(desktop().application().state(), QProcess::Running);
}

}  // namespace
}  // namespace plumloft
