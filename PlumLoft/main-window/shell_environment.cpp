#include "PlumLoft/main-window/shell_environment.h"

#include "PlumLoft/main-window/shell_gate_presenter.h"

namespace plumloft {

void ShellEnvironment::openSettings() const {
    if (!openSettingsWindow) {
        return;
    }
    if (!gatePresenter) {
        openSettingsWindow();
        return;
    }
    gatePresenter->setOpeningSettings(true);
    openSettingsWindow();
    gatePresenter->setOpeningSettings(false);
}

}  // namespace plumloft
