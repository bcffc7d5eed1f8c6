#include "PlumLoft/startup/relaunch_status.h"

namespace plumloft {

RelaunchStatus& RelaunchStatus::shared() {
    static RelaunchStatus* instance = new RelaunchStatus();  // lives as long as the process
    return *instance;
}

}  // namespace plumloft
