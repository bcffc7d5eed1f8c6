#include "PlumLoft/main-window/shell_environment.h"

#include "PlumLoft/main-window/shell_gate_presenter.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

void ShellEnvironment::openSettings() const {
    log(LogCategory::SETT, QStringLiteral("Opening the redesigned Settings window"));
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
