#include "platform/process/processes.h"

#include <QFileInfo>

namespace plumloft {

QString RunningProcess::executableName() const {
    return executablePath ? QFileInfo(*executablePath).fileName() : QString();
}

}  // namespace plumloft
