#include "viewkit/testing/golden_image.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>

namespace plumloft::viewkit::testing {

namespace {
QString outputDirectory() {
    QString dir = qEnvironmentVariable("PLUMLOFT_GOLDEN_OUTPUT");
    if (dir.isEmpty()) {
        const QString build = qEnvironmentVariable("PLUMLOFT_BINARY_DIR");
        dir = build.isEmpty() ? QDir::temp().filePath(QStringLiteral("plumloft-golden-failures"))
                              : QDir(build).filePath(QStringLiteral("golden-failures"));
    }
    QDir().mkpath(dir);
    return dir;
}

bool updating() {
    return qEnvironmentVariable("PLUMLOFT_UPDATE_GOLDENS") == QLatin1String("1");
}

bool writeReference(const QImage& actual, const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    return actual.save(path, "PNG");
}
}  // namespace

QString goldenPath(const char* testFile, const QString& name) {
    QString file = QString::fromLocal8Bit(testFile);
    if (QFileInfo(file).isRelative()) {
        // Ninja compiles from the build directory and names sources relative to it.
        const QString build = qEnvironmentVariable("PLUMLOFT_BINARY_DIR");
        file = (build.isEmpty() ? QDir::current() : QDir(build)).absoluteFilePath(file);
    }
    return QDir::cleanPath(QFileInfo(file).absoluteDir().filePath(QStringLiteral("testdata/%1.png").arg(name)));
}

GoldenResult compareWithGolden(const QImage& actualImage, const QString& referencePath, const GoldenOptions& options) {
    GoldenResult result;
    const QImage actual = actualImage.convertToFormat(QImage::Format_ARGB32);
    const QString base = QFileInfo(referencePath).completeBaseName();
    const QImage reference = QImage(referencePath).convertToFormat(QImage::Format_ARGB32);
    auto keepActual = [&](const QString& why) {
        const QString actualPath = QDir(outputDirectory()).filePath(base + QStringLiteral(".actual.png"));
        actual.save(actualPath, "PNG");
        result.message = QStringLiteral("%1; the actual image is %2").arg(why, actualPath);
    };
    if (reference.isNull()) {
        if (updating() && writeReference(actual, referencePath)) {
            result.matches = true;
            result.message = QStringLiteral("wrote the new reference %1").arg(referencePath);
            return result;
        }
        keepActual(QStringLiteral("no reference image at %1 (set PLUMLOFT_UPDATE_GOLDENS=1 to write it)").arg(referencePath));
        return result;
    }
    if (reference.size() != actual.size()) {
        if (updating() && writeReference(actual, referencePath)) {
            result.matches = true;
            result.message = QStringLiteral("rewrote %1 at its new size").arg(referencePath);
            return result;
        }
        keepActual(QStringLiteral("the reference is %1x%2, the snapshot %3x%4")
                       .arg(reference.width())
                       .arg(reference.height())
                       .arg(actual.width())
                       .arg(actual.height()));
        return result;
    }
    QImage diff(actual.size(), QImage::Format_ARGB32);
    int worst = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const QRgb* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const QRgb* r = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        QRgb* d = reinterpret_cast<QRgb*>(diff.scanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int delta = std::max({std::abs(qRed(a[x]) - qRed(r[x])), std::abs(qGreen(a[x]) - qGreen(r[x])),
                                        std::abs(qBlue(a[x]) - qBlue(r[x])), std::abs(qAlpha(a[x]) - qAlpha(r[x]))});
            worst = std::max(worst, delta);
            if (delta > options.channelTolerance) {
                ++result.differingPixels;
                d[x] = qRgb(255, 0, 0);
            } else {
                const int grey = qGray(a[x]);
                d[x] = qRgb(255 - (255 - grey) / 4, 255 - (255 - grey) / 4, 255 - (255 - grey) / 4);
            }
        }
    }
    const double allowed = options.maxDifferingFraction * double(actual.width()) * double(actual.height());
    // Updating rewrites any visible change, even one the tolerance would let pass, so the reference shows what the
    // code draws now rather than drifting behind small edits.
    if (updating() && result.differingPixels > 0 && writeReference(actual, referencePath)) {
        result.matches = true;
        result.message = QStringLiteral("rewrote %1").arg(referencePath);
        return result;
    }
    if (double(result.differingPixels) <= allowed) {
        result.matches = true;
        return result;
    }
    const QString diffPath = QDir(outputDirectory()).filePath(base + QStringLiteral(".diff.png"));
    diff.save(diffPath, "PNG");
    keepActual(QStringLiteral("%1 pixels differ from %2 by more than %3 (at most %4 allowed, largest difference %5); the "
                              "differences are marked in %6")
                   .arg(result.differingPixels)
                   .arg(referencePath)
                   .arg(options.channelTolerance)
                   .arg(int(allowed))
                   .arg(worst)
                   .arg(diffPath));
    return result;
}

}  // namespace plumloft::viewkit::testing
