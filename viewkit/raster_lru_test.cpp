#include "viewkit/raster_lru.h"

#include <gtest/gtest.h>

namespace plumloft::viewkit {
namespace {

QImage imageOf(int width) {
    QImage image(width, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

TEST(RasterLruTest, TheLeastRecentlyUsedGoFirstButNeverTheNewest) {
    RasterLru<int> kept(3 * 40);  // three images of ten pixels
    kept.insert(1, imageOf(10));
    kept.insert(2, imageOf(10));
    kept.insert(3, imageOf(10));
    EXPECT_FALSE(kept.find(1).isNull()) << "1 is now the most recently used";
    kept.insert(4, imageOf(10));
    EXPECT_TRUE(kept.find(2).isNull()) << "2 was the least recently used";
    EXPECT_FALSE(kept.find(1).isNull());
    EXPECT_EQ(kept.bytes(), 3 * 40);

    kept.insert(1, imageOf(20));
    EXPECT_EQ(kept.find(1).width(), 20) << "a key inserted again replaces its image";
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept.bytes(), 3 * 40);

    kept.insert(5, imageOf(100));
    EXPECT_EQ(kept.size(), 1u) << "everything else goes for an image over the budget";
    EXPECT_EQ(kept.find(5).width(), 100);
    kept.clear();
    EXPECT_EQ(kept.bytes(), 0);
    EXPECT_TRUE(kept.find(5).isNull());
}

}  // namespace
}  // namespace plumloft::viewkit
