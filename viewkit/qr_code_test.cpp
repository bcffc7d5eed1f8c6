#include "viewkit/qr_code.h"

#include <gtest/gtest.h>

namespace plumloft::viewkit {
namespace {

bool isDark(const QImage& image, int moduleSize, int margin, int x, int y) {
    return qGray(image.pixel((x + margin) * moduleSize + moduleSize / 2, (y + margin) * moduleSize + moduleSize / 2)) < 128;
}

TEST(QrCodeTest, ModulesAreSquaresOfTheGivenSizeInsideALightMargin) {
    struct Case {
        int moduleSize;
        int margin;
    };
    for (const Case c : {Case{8, 1}, Case{3, 4}, Case{1, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.moduleSize << "px, margin " << c.margin);
        const auto image = qrCodeImage(QByteArrayLiteral("https://kivo.example/s/i?id=4F2A"), c.moduleSize, c.margin);
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ(image->width(), image->height());
        ASSERT_EQ(image->width() % c.moduleSize, 0);
        const int modules = image->width() / c.moduleSize - 2 * c.margin;
        EXPECT_EQ((modules - 17) % 4, 0) << "a QR code is 17 + 4 × version modules wide";
        for (int i = 0; i < c.margin * c.moduleSize; ++i) {
            EXPECT_EQ(image->pixel(i, image->height() / 2), qRgb(255, 255, 255));
        }
        // The finder pattern in the top-left corner: a dark ring of 7, a light ring, a dark 3 × 3 centre.
        for (int i = 0; i < 7; ++i) {
            EXPECT_TRUE(isDark(*image, c.moduleSize, c.margin, i, 0));
            EXPECT_TRUE(isDark(*image, c.moduleSize, c.margin, 0, i));
            EXPECT_TRUE(isDark(*image, c.moduleSize, c.margin, 6, i));
        }
        EXPECT_FALSE(isDark(*image, c.moduleSize, c.margin, 1, 1));
        EXPECT_TRUE(isDark(*image, c.moduleSize, c.margin, 3, 3));
        EXPECT_FALSE(isDark(*image, c.moduleSize, c.margin, 7, 7)) << "the separator";
    }
}

TEST(QrCodeTest, LongerMessagesNeedMoreModulesAndTooLongOnesHaveNoCode) {
    const auto small = qrCodeImage(QByteArray(20, 'a'), 1, 0);
    const auto large = qrCodeImage(QByteArray(400, 'a'), 1, 0);
    ASSERT_TRUE(small && large);
    EXPECT_LT(small->width(), large->width());
    EXPECT_FALSE(qrCodeImage(QByteArray(5000, 'a')).has_value());
}

}  // namespace
}  // namespace plumloft::viewkit
