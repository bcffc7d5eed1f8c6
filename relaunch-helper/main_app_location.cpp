#include "relaunch-helper/main_app_location.h"

#include <QDir>

#include "platform/process/companion_program.h"
#include "relaunch-helper/relaunch_suite.h"

namespace plumloft::lazarine {

QString mainAppLocation(const QString& helperExecutable, const QString& environmentValue) {
    if (!environmentValue.isEmpty() && QDir::isAbsolutePath(environmentValue)) {
        return QDir::cleanPath(environmentValue);
    }
    return companionProgram(helperExecutable, QString::fromLatin1(relaunch_suite::kMainProgramName), QStringLiteral("../../bin"));
}

}  // namespace plumloft::lazarine
