#include "PlumLoft/bug-report/screenshot_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace plumloft {

namespace {

QString standardized(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

bool isSupportedScreenshot(const QString& path) {
    static const QSet<QString> kSupported{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                          QStringLiteral("heic")};
    return kSupported.contains(QFileInfo(path).suffix().toLower());
}

bool addScreenshot(std::vector<QString>& screenshots, const QString& path) {
    if (!isSupportedScreenshot(path)) {
        return false;
    }
    const QString key = standardized(path);
    if (std::any_of(screenshots.begin(), screenshots.end(), [&](const QString& listed) { return standardized(listed) == key; })) {
        return false;
    }
    screenshots.push_back(path);
    return true;
}

void removeScreenshot(std::vector<QString>& screenshots, const QString& path) {
    std::erase(screenshots, path);
}

}  // namespace plumloft
