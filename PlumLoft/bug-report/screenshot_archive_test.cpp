#include "PlumLoft/bug-report/screenshot_archive.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <map>

namespace plumloft {
namespace {

class ScreenshotArchiveTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // A PNG of noise, which compresses badly: large on disk, far smaller as a JPEG.
    static QByteArray noisePng(int width, int height) {
        QImage image(width, height, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                line[x] = 0xFF000000u | (random.generate() & 0xFFFFFF);
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // Entry name → bytes.
    static std::map<QString, QByteArray> entries(const QString& archivePath) {
        std::map<QString, QByteArray> found;
        int error = 0;
        zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &error);
        EXPECT_NE(archive, nullptr);
        if (!archive) {
            return found;
        }
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
            zip_stat_t stat;
            zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
            QByteArray bytes(static_cast<qsizetype>(stat.size), '\0');
            if (zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0)) {
                zip_fread(file, bytes.data(), stat.size);
                zip_fclose(file);
            }
            found[QString::fromUtf8(stat.name)] = bytes;
        }
        zip_discard(archive);
        return found;
    }

    QTemporaryDir dir_;
    QTemporaryDir temporary_;
};

TEST_F(ScreenshotArchiveTest, SmallFilesGoInAsReadUnderAPlainExtension) {
    struct Case {
        QString fileName;
        QString extension;
    };
    const Case cases[] = {
        {QStringLiteral("shot.png"), QStringLiteral("png")},     {QStringLiteral("IMG_1.HEIC"), QStringLiteral("HEIC")},
        {QStringLiteral("no-extension"), QStringLiteral("png")}, {QStringLiteral("odd.tooLong"), QStringLiteral("png")},
        {QStringLiteral("odd.p_g"), QStringLiteral("png")},
    };
    const QByteArray bytes(900 * 1024, 'x');
    for (const Case& c : cases) {
        const auto encoded = encodeScreenshotImage(write(c.fileName, bytes));
        ASSERT_TRUE(encoded) << c.fileName.toStdString();
        EXPECT_EQ(encoded->extension, c.extension) << c.fileName.toStdString();
        EXPECT_EQ(encoded->bytes, bytes);
    }
    EXPECT_FALSE(encodeScreenshotImage(dir_.filePath(QStringLiteral("missing.png"))));
}

TEST_F(ScreenshotArchiveTest, LargeImagesAreReducedToAJpegOnlyWhenThatIsSmaller) {
    const auto reduced = encodeScreenshotImage(write(QStringLiteral("wide.png"), noisePng(3000, 1000)));
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->extension, QStringLiteral("jpg"));
    const QImage image = QImage::fromData(reduced->bytes, "JPG");
    EXPECT_EQ(image.size(), QSize(2560, 853));

    // Undecodable bytes over the limit stay as they are.
    const QByteArray opaque(2 * 1024 * 1024, '\x42');
    const auto kept = encodeScreenshotImage(write(QStringLiteral("blob.webp"), opaque));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->extension, QStringLiteral("webp"));
    EXPECT_EQ(kept->bytes, opaque);
}

TEST_F(ScreenshotArchiveTest, ArchivesTheScreenshotsInOrderInsideAScreenshotsFolder) {
    const std::vector<QString> shots{write(QStringLiteral("b.png"), "second? no, first"), write(QStringLiteral("a.jpeg"), "2"),
                                     write(QStringLiteral("c"), "3")};
    const auto archive = makeScreenshotsZip(shots, temporary_.path());
    ASSERT_TRUE(archive) << archive.error().description.toStdString();
    EXPECT_TRUE(QFileInfo(*archive).fileName().startsWith(QStringLiteral("screenshots_")));
    const auto found = entries(*archive);
    EXPECT_EQ(found.at(QStringLiteral("screenshots/screenshot_1.png")), QByteArray("second? no, first"));
    EXPECT_EQ(found.at(QStringLiteral("screenshots/screenshot_2.jpeg")), QByteArray("2"));
    EXPECT_EQ(found.at(QStringLiteral("screenshots/screenshot_3.png")), QByteArray("3"));
    EXPECT_EQ(QDir(temporary_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 1);
}

TEST_F(ScreenshotArchiveTest, AMissingScreenshotFailsTheArchiveAndLeavesNothingBehind) {
    const std::vector<QString> shots{write(QStringLiteral("a.png"), "1"), dir_.filePath(QStringLiteral("deleted.png"))};
    EXPECT_FALSE(makeScreenshotsZip(shots, temporary_.path()));
    EXPECT_TRUE(QDir(temporary_.path()).isEmpty());
}

}  // namespace
}  // namespace plumloft
