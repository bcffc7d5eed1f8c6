#include "relaunch-helper/main_app_location.h"

#include <QDir>
#include <QFileInfo>

#include "relaunch-helper/relaunch_suite.h"

namespace plumloft::lazarine {

QString mainAppLocation(const QString& helperExecutable, const QString& environmentValue) {
    if (!environmentValue.isEmpty() && QDir::isAbsolutePath(environmentValue)) {
        return QDir::cleanPath(environmentValue);
    }
    const QString program = QString::fromLatin1(relaunch_suite::kMainProgramName);
    const QDir helperDirectory = QFileInfo(helperExecutable).absoluteDir();
    const QString beside = QDir::cleanPath(helperDirectory.filePath(program));
    const QString installed = QDir::cleanPath(helperDirectory.filePath(QStringLiteral("../../bin/") + program));
    if (!QFileInfo::exists(beside) && QFileInfo::exists(installed)) {
        return installed;
    }
    return beside;
}

}  // namespace plumloft::lazarine
