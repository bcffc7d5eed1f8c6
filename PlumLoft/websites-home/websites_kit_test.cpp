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
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor a = drawn.pixelColor(x, y), b = expected.pixelColor(x, y);
            differing += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 24;
        }
    }
    EXPECT_EQ(differing, 0) << "the header draws a close circle of its own";
    EXPECT_EQ(header.findLabel(QStringLiteral("Close")).frame().right(), 480 - 20) << "at the header's trailing edge";
}

}  // namespace
}  // namespace plumloft
