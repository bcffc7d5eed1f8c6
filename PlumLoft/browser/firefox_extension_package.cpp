#include "PlumLoft/browser/firefox_extension_package.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/foundation/locations.h"

namespace plumloft::FirefoxExtensionPackage {
namespace {

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

std::optional<QString> failed(QString* error, const QString& reason) {
    if (error) {
        *error = reason;
    }
    return std::nullopt;
}

}  // namespace

QString defaultDirectory() {
    return locations::dataHome() + QStringLiteral("/PlumLoft");
}

std::optional<QString> make(const QString& folder, const QString& outputDirectory, QString* error) {
    const QDir source(folder);
    // The build tree's folder also holds CMake's files: only the extension's own kinds of file go in.
    const QStringList names =
        source.entryList({QStringLiteral("*.js"), QStringLiteral("*.html"), QStringLiteral("*.css"), QStringLiteral("*.json")},
                         QDir::Files, QDir::Name);
    if (!names.contains(QStringLiteral("manifest.json"))) {
        return failed(error, QStringLiteral("no manifest.json in %1").arg(folder));
    }
    std::vector<QByteArray> contents;
    for (const QString& name : names) {
        QFile file(source.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            return failed(error, QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
        }
        contents.push_back(file.readAll());
    }
    if (!QDir().mkpath(outputDirectory)) {
        return failed(error, QStringLiteral("cannot make %1").arg(outputDirectory));
    }
    // Written beside the package and renamed over it, so a failure leaves the older package whole.
    const QString path = QDir(outputDirectory).filePath(QLatin1String(kFileName));
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    int code = 0;
    std::unique_ptr<zip_t, ZipDiscard> archive(zip_open(QFile::encodeName(partial).constData(), ZIP_CREATE | ZIP_EXCL, &code));
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        const QString text = QString::fromUtf8(zip_error_strerror(&reason));
        zip_error_fini(&reason);
        return failed(error, QStringLiteral("cannot write %1: %2").arg(partial, text));
    }
    for (size_t i = 0; i < contents.size(); ++i) {
        // libzip reads the buffer when the archive is closed; `contents` outlives that.
        zip_source_t* data =
            zip_source_buffer(archive.get(), contents[i].constData(), static_cast<zip_uint64_t>(contents[i].size()), 0);
        if (!data ||
            zip_file_add(archive.get(), names[static_cast<qsizetype>(i)].toUtf8().constData(), data, ZIP_FL_ENC_UTF_8) < 0) {
            if (data) {
                zip_source_free(data);
            }
            return failed(error, QString::fromUtf8(zip_strerror(archive.get())));
        }
    }
    if (zip_close(archive.get()) != 0) {
        const QString reason = QString::fromUtf8(zip_strerror(archive.get()));
        QFile::remove(partial);
        return failed(error, QStringLiteral("cannot write %1: %2").arg(partial, reason));
    }
    archive.release();
    // rename(2) replaces the older package in one step.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData()) != 0) {
        QFile::remove(partial);
        return failed(error, QStringLiteral("cannot put %1 in place").arg(path));
    }
    return path;
}

}  // namespace plumloft::FirefoxExtensionPackage
