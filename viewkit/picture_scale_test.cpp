#include "viewkit/picture_scale.h"

#include <gtest/gtest.h>

namespace plumloft::viewkit {
namespace {

// A picture drawn into a frame is rendered at the frame's pixels, whatever its natural size: an illustration of
// 320 points drawn 400 wide was once rendered at 25 times the frame (8000 pixels wide), which froze its page.
TEST(PictureRenderScaleTest, RendersAtThePixelsOfTheFrame) {
    struct Case {
        QSizeF natural;
        QRectF frame;
        double deviceScale;
        double renderedWidth;
    } cases[] = {
        {{320, 180}, {0, 0, 400, 225}, 1.0, 400},  // an illustration, enlarged
        {{320, 180}, {0, 0, 400, 225}, 2.0, 800},  // on a device of two pixels a point
        {{24, 24}, {10, 10, 16, 16}, 1.0, 16},     // an icon, reduced
        {{48, 48}, {0, 0, 34, 34}, 2.0, 68},
    };
    for (const Case& c : cases) {
        const double scale = pictureRenderScale(c.natural, c.frame, c.deviceScale);
        EXPECT_NEAR(c.natural.width() * scale, c.renderedWidth, 1e-9)
            << c.natural.width() << " into " << c.frame.width() << " at " << c.deviceScale;
    }
}

}  // namespace
}  // namespace plumloft::viewkit
