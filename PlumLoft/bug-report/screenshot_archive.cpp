#include "PlumLoft/bug-report/screenshot_archive.h"

#include <zip.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>
#include <QUuid>
#include <memory>

namespace plumloft {

namespace {

constexpr qint64 kLargeFileBytes = 1048576;
constexpr int kMaxLongSide = 2560;
constexpr int kJpegQuality = 75;

CloudError archiveError(const QString& description) {
    return CloudError{QStringLiteral("ZipCreationError"), -1, description};
}

// The extension names an entry inside the archive, so only a short plain one is kept.
QString safeExtension(const QString& path) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,5}$"));
    const QString suffix = QFileInfo(path).suffix();
    return plain.match(suffix).hasMatch() ? suffix : QStringLiteral("png");
}

std::optional<QByteArray> reducedJpeg(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull()) {
        return std::nullopt;
    }
    if (std::max(image.width(), image.height()) > kMaxLongSide) {
        image = image.scaled(kMaxLongSide, kMaxLongSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    QByteArray jpeg;
    QBuffer out(&jpeg);
    out.open(QIODevice::WriteOnly);
    QImageWriter writer(&out, "jpg");
    writer.setQuality(kJpegQuality);
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) {
        return std::nullopt;
    }
    return jpeg;
}

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

}  // namespace

CloudResult<EncodedScreenshot> encodeScreenshotImage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return CloudError{QStringLiteral("NSCocoaErrorDomain"), 260,
                          QStringLiteral("The file “%1” couldn’t be opened.").arg(QFileInfo(path).fileName())};
    }
    const QByteArray bytes = file.readAll();
    const QString extension = safeExtension(path);
    if (bytes.size() <= kLargeFileBytes) {
        return EncodedScreenshot{bytes, extension};
    }
    if (const std::optional<QByteArray> jpeg = reducedJpeg(bytes); jpeg && jpeg->size() < bytes.size()) {
        return EncodedScreenshot{*jpeg, QStringLiteral("jpg")};
    }
    return EncodedScreenshot{bytes, extension};
}

CloudResult<QString> makeScreenshotsZip(const std::vector<QString>& screenshots, const QString& temporaryDirectory) {
    std::vector<std::pair<QString, QByteArray>> entries;
    for (size_t i = 0; i < screenshots.size(); ++i) {
        CloudResult<EncodedScreenshot> encoded = encodeScreenshotImage(screenshots[i]);
        if (!encoded) {
            return encoded.error();
        }
        entries.emplace_back(QStringLiteral("screenshots/screenshot_%1.%2").arg(i + 1).arg(encoded->extension),
                             std::move(encoded).value().bytes);
    }

    const QString path =
        QDir(temporaryDirectory)
            .filePath(QStringLiteral("screenshots_%1.zip").arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()));
    int error = 0;
    std::unique_ptr<zip_t, ZipCloser> archive(zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &error));
    if (!archive) {
        return archiveError(QStringLiteral("ZIP file was not created"));
    }
    if (zip_dir_add(archive.get(), "screenshots", ZIP_FL_ENC_UTF_8) < 0) {
        return archiveError(QString::fromUtf8(zip_strerror(archive.get())));
    }
    for (const auto& [name, bytes] : entries) {
        // libzip reads the buffer when the archive is closed; `entries` outlives that.
        zip_source_t* source = zip_source_buffer(archive.get(), bytes.constData(), static_cast<zip_uint64_t>(bytes.size()), 0);
        if (!source || zip_file_add(archive.get(), name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source) {
                zip_source_free(source);
            }
            return archiveError(QString::fromUtf8(zip_strerror(archive.get())));
        }
    }
    if (zip_close(archive.get()) != 0) {
        const QString reason = QString::fromUtf8(zip_strerror(archive.get()));
        QFile::remove(path);
        return archiveError(reason);
    }
    archive.release();
    if (!QFileInfo::exists(path)) {
        return archiveError(QStringLiteral("ZIP file was not created"));
    }
    return path;
}

}  // namespace plumloft
