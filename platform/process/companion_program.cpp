#include "platform/process/companion_program.h"

#include <QDir>
#include <QFileInfo>

namespace plumloft {

QString companionProgram(const QString& executable, const QString& program, const QString& installedDirectory) {
    const QDir directory = QFileInfo(executable).absoluteDir();
    const QString beside = QDir::cleanPath(directory.filePath(program));
    const QString installed = QDir::cleanPath(directory.filePath(installedDirectory + QLatin1Char('/') + program));
    if (!QFileInfo::exists(beside) && QFileInfo::exists(installed)) {
        return installed;
    }
    return beside;
}

}  // namespace plumloft
