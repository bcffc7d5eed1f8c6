#include "viewkit/testing/golden_image.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace plumloft::viewkit::testing {
namespace {

class GoldenImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        qputenv("PLUMLOFT_GOLDEN_OUTPUT", QFile::encodeName(dir_.filePath(QStringLiteral("out"))));
        qunsetenv("PLUMLOFT_UPDATE_GOLDENS");
        reference_ = picture(QColor(40, 120, 200));
        ASSERT_TRUE(reference_.save(path(), "PNG"));
    }
    void TearDown() override {
        qunsetenv("PLUMLOFT_GOLDEN_OUTPUT");
        qunsetenv("PLUMLOFT_UPDATE_GOLDENS");
    }
    static QImage picture(QColor square) {
        QImage image(50, 40, QImage::Format_ARGB32);
        image.fill(Qt::white);
        for (int y = 10; y < 30; ++y) {
            for (int x = 10; x < 30; ++x) {
                image.setPixelColor(x, y, square);
            }
        }
        return image;
    }
    QString path() const { return dir_.filePath(QStringLiteral("card.png")); }
    QString output(const QString& file) const { return dir_.filePath(QStringLiteral("out/") + file); }

    QTemporaryDir dir_;
    QImage reference_;
};

TEST_F(GoldenImageTest, SmallDifferencesPassAndRealOnesFailWithActualAndDiffWritten) {
    struct Case {
        const char* name;
        QImage actual;
        bool matches;
    };
    QImage fewPixels = reference_;
    fewPixels.setPixelColor(0, 0, Qt::black);
    fewPixels.setPixelColor(1, 0, Qt::black);
    QImage shifted(50, 40, QImage::Format_ARGB32);
    shifted.fill(Qt::white);
    for (int y = 10; y < 30; ++y) {
        for (int x = 14; x < 34; ++x) {
            shifted.setPixelColor(x, y, QColor(40, 120, 200));
        }
    }
    const Case cases[] = {
        {"identical", reference_, true},
        {"every pixel a shade off, as another rasteriser draws it", picture(QColor(50, 128, 190)), true},
        {"two pixels wholly different, an antialiased edge", fewPixels, true},
        {"recoloured square", picture(QColor(200, 40, 40)), false},
        {"moved square", shifted, false},
        {"another size", QImage(60, 40, QImage::Format_ARGB32), false},
    };
    for (const Case& c : cases) {
        QFile::remove(output(QStringLiteral("card.actual.png")));
        const GoldenResult result = compareWithGolden(c.actual, path());
        EXPECT_EQ(result.matches, c.matches) << c.name << ": " << result.message.toStdString();
        EXPECT_EQ(QFile::exists(output(QStringLiteral("card.actual.png"))), !c.matches) << c.name;
        if (!c.matches) {
            EXPECT_TRUE(result.message.contains(output(QStringLiteral("card.actual.png")))) << c.name;
        }
    }
    // The diff marks the pixels that changed: the strip the square left and the one it entered.
    const QImage diff(output(QStringLiteral("card.diff.png")));
    ASSERT_FALSE(diff.isNull());
    EXPECT_EQ(diff.pixelColor(11, 20), QColor(255, 0, 0));
    EXPECT_EQ(diff.pixelColor(32, 20), QColor(255, 0, 0));
    EXPECT_NE(diff.pixelColor(20, 20), QColor(255, 0, 0));
    EXPECT_EQ(QImage(path()), reference_.convertToFormat(QImage(path()).format())) << "the reference is left alone";
}

TEST_F(GoldenImageTest, AMissingReferenceFailsUnlessUpdatingWhichWritesIt) {
    const QString missing = dir_.filePath(QStringLiteral("testdata/new_screen.png"));
    GoldenResult result = compareWithGolden(reference_, missing);
    EXPECT_FALSE(result.matches);
    EXPECT_TRUE(result.message.contains(QStringLiteral("PLUMLOFT_UPDATE_GOLDENS")));
    EXPECT_FALSE(QFile::exists(missing));
    qputenv("PLUMLOFT_UPDATE_GOLDENS", "1");
    result = compareWithGolden(reference_, missing);
    EXPECT_TRUE(result.matches);
    EXPECT_FALSE(QImage(missing).isNull());
}

TEST(GoldenPathTest, ReferencesLiveInTestdataBesideTheTest) {
    EXPECT_EQ(goldenPath("/src/PlumLoft/lock/lock_sheet_test.cpp", QStringLiteral("dark")),
              QStringLiteral("/src/PlumLoft/lock/testdata/dark.png"));
}

}  // namespace
}  // namespace plumloft::viewkit::testing
