#include "PlumLoft/websites-home/websites_kit.h"

#include <gtest/gtest.h>

#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;

// The pixels of the control labelled "Close", as drawn in `host`.
QImage closeControl(HeadlessHost& host) {
    const QRectF frame = host.findLabel(QStringLiteral("Close")).frame();
    constexpr double kScale = 2;
    return host.snapshot(kScale).copy(QRectF(frame.topLeft() * kScale, frame.size() * kScale).toAlignedRect());
}

// How many pixels of two pictures of one size differ by more than a shade.
int differingPixels(const QImage& drawn, const QImage& expected) {
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor a = drawn.pixelColor(x, y), b = expected.pixelColor(x, y);
            differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24;
        }
    }
    return differing;
}

// A sheet's close control is the kit's round icon button, so a change to the kit reaches every sheet.
TEST(WebsitesKitTest, ASheetsCloseControlIsTheKitsRoundButton) {
    testing::registerScreenResources();
    HeadlessHost header([] { return sheetHeader(QStringLiteral("Add websites"), [] {}); }, QSizeF(480, 80),
                        testing::appEnvironment());
    HeadlessHost kit([] { return PLCircleIconButton(DSIcon::close, QStringLiteral("Close"), 32, [] {}); }, QSizeF(32, 32),
                     testing::appEnvironment());
    const QImage drawn = closeControl(header);
    const QImage expected = closeControl(kit);
    ASSERT_EQ(drawn.size(), expected.size());
    EXPECT_EQ(differingPixels(drawn, expected), 0) << "the header draws a close circle of its own";
    EXPECT_EQ(header.findLabel(QStringLiteral("Close")).frame().right(), 480 - 20) << "at the header's trailing edge";
}

// A page's pills are the kit's: below 48 points high their title is in the smaller font, and their insets and
// colours are the kit's, so that the same pill looks the same on every screen.
TEST(WebsitesKitTest, APillIsTheKitsPillAtEveryHeight) {
    testing::registerScreenResources();
    struct Case {
        PillKind kind;
        PLPillKind kit;
        double height;
    };
    for (const Case& c : {Case{PillKind::primary, PLPillKind::primary, 40}, Case{PillKind::primary, PLPillKind::primary, 48},
                          Case{PillKind::secondary, PLPillKind::secondary, 36}}) {
        SCOPED_TRACE(::testing::Message() << int(c.kind) << " " << c.height);
        HeadlessHost page([&] { return pillButton(QStringLiteral("Disable blocking"), c.kind, c.height, [] {}); },
                          QSizeF(260, 60), testing::appEnvironment());
        HeadlessHost kit(
            [&] {
                return viewkit::Button(viewkit::Text(QStringLiteral("Disable blocking")).lineLimit(1).fixedSize(), [] {})
                    .buttonStyle(PLPillButtonStyle(c.kit, c.height));
            },
            QSizeF(260, 60), testing::appEnvironment());
        const QImage drawn = page.snapshot(2);
        const QImage expected = kit.snapshot(2);
        ASSERT_EQ(drawn.size(), expected.size());
        EXPECT_EQ(page.findText(QStringLiteral("Disable blocking")).frame(),
                  kit.findText(QStringLiteral("Disable blocking")).frame());
        EXPECT_EQ(differingPixels(drawn, expected), 0) << "the page draws a pill of its own";
    }
}

}  // namespace
}  // namespace plumloft
