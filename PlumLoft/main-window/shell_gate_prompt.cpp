#include "PlumLoft/main-window/shell_gate_prompt.h"

#include "PlumLoft/main-window/shell_gate_presenter.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/settings-lock/settings_gate_model.h"
#include "PlumLoft/settings-lock/settings_gate_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/foundation/unowned.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

// The presenter outlives its sheet: the views hold the gate and the settings without owning them.
ShellGatePrompt::ShellGatePrompt(std::shared_ptr<ShellGatePresenter> presenter)
    : presenter_(std::move(presenter)), gate_(this, unownedShared(presenter_->gate())) {}

View ShellGatePrompt::body() {
    PasswordGateManager& gate = *gate_;
    if (!*model_) {
        // The presenter counts the timer down and closes nothing itself: the model only picks the prompt and takes
        // the passcode.
        *model_ = std::make_shared<SystemSettingsGateModel>(gate, SystemSettingsGateModel::Window{});
    }
    View content;
    if (*gate.showKivoLockPrompt || *gate.showPasswordPrompt || *gate.showLockSettingsTimerPrompt) {
        const std::shared_ptr<ShellGatePresenter> presenter = presenter_;
        content = Make<SystemGatePrompt>(*model_, gate_.get(), unownedShared(presenter->settings()),
                                         [presenter] { presenter->cancelPrompt(); });
    } else {
        content = SystemLockTimerPrompt(0, [] {});
    }
    return content.background(View(DSColor::bgPrimary()).ignoresSafeArea()).preferredColorScheme(ColorScheme::Dark);
}

ShellGateSheetHost::ShellGateSheetHost(std::shared_ptr<ShellGatePresenter> presenter, View content)
    : presenter_(this, std::move(presenter)), content_(std::move(content)) {}

View ShellGateSheetHost::body() {
    const std::shared_ptr<ShellGatePresenter> presenter = presenter_.get();
    return content_.frontSheet(Binding<bool>([presenter] { return *presenter->isSheetShown; },
                                             [presenter](bool shown) {
                                                 if (!shown) {
                                                     presenter->sheetClosed();
                                                 }
                                             }),
                               [presenter] { return Make<ShellGatePrompt>(presenter); });
}

}  // namespace plumloft
