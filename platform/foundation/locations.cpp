#include "platform/foundation/locations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace plumloft::locations {
namespace {
QString homeDirectory() {
    const QString home = qEnvironmentVariable("HOME");
    return home.isEmpty() ? QDir::homePath() : home;
}

QString xdgDirectory(const char* variable, const char* fallback) {
    const QString value = qEnvironmentVariable(variable);
    // The XDG rules ignore relative paths.
    if (!value.isEmpty() && QDir::isAbsolutePath(value)) {
        return QDir::cleanPath(value);
    }
    return QDir::cleanPath(homeDirectory() + QLatin1Char('/') + QLatin1String(fallback));
}
}  // namespace

QString configHome() {
    return xdgDirectory("XDG_CONFIG_HOME", ".config");
}

QString dataHome() {
    return xdgDirectory("XDG_DATA_HOME", ".local/share");
}

QString defaultsDirectory() {
    return configHome() + QStringLiteral("/PlumLoft");
}

std::optional<QString> groupContainer(const QString& groupId) {
    const QString path = dataHome() + QStringLiteral("/PlumLoft/") + groupId;
    if (!QDir().mkpath(path)) {
        return std::nullopt;
    }
    return path;
}

QString applicationSupport() {
    return dataHome();
}

std::optional<QString> resourcesDirectory() {
    QStringList candidates;
    const QString override = qEnvironmentVariable("PLUMLOFT_RESOURCES_DIR");
    if (!override.isEmpty()) {
        candidates << override;
    }
    if (QCoreApplication::instance()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        candidates << appDir + QStringLiteral("/../share/plumloft/Resources") << appDir + QStringLiteral("/../Resources");
    }
#ifdef PLUMLOFT_BUILD_RESOURCES_DIR
    candidates << QStringLiteral(PLUMLOFT_BUILD_RESOURCES_DIR);
#endif
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir()) {
            return QFileInfo(candidate).canonicalFilePath();
        }
    }
    return std::nullopt;
}

}  // namespace plumloft::locations
