#include "PlumLoft/settings-lock/settings_gate_view.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/settings-lock/system_passcode_prompt.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct GateStyleTable {
    double width = 400;
    double bottom = 32;
    double okHeight = 40;
    double okTop = 24;
    double cardRadius = 16;
    double outline = 1;
};

const GateStyleTable& gateStyle() {
    static const GateStyleTable s;
    return s;
}

View promptCard(View content) {
    return content.frame({.width = gateStyle().width}).background(View(DSColor::bgPrimary()).ignoresSafeArea());
}

}  // namespace

View SystemLockTimerPrompt(double remaining, std::function<void()> onCancel) {
    return promptCard(
        SystemPromptHeader(QStringLiteral("Settings locked"), SystemSettingsGateModel::waitText(remaining), std::move(onCancel))
            .padding(EdgeInsets{0, 0, gateStyle().bottom, 0}));
}

View SystemKivoLockPrompt(const QString& title, const QString& message, std::function<void()> onClose) {
    const auto& s = gateStyle();
    return promptCard(VStack(HorizontalAlignment::center(), 0,
                             {SystemPromptHeader(title, message, onClose),
                              handCursor(Button(QStringLiteral("OK"), onClose)
                                             .buttonStyle(PLPillButtonStyle(PLPillKind::primary, s.okHeight))
                                             .keyboardShortcut(KeyboardShortcut::defaultAction()))
                                  .padding(EdgeInsets{s.okTop, 0, 0, 0})})
                          .padding(EdgeInsets{0, 0, s.bottom, 0}));
}

SystemGatePrompt::SystemGatePrompt(std::shared_ptr<SystemSettingsGateModel> model, std::shared_ptr<PasswordGateManager> gate,
                                   std::shared_ptr<RizovOdurivGlobalSettings> settings, std::function<void()> onCancel)
    : model_(std::move(model)),
      onCancel_(std::move(onCancel)),
      gate_(this, std::move(gate)),
      settings_(this, std::move(settings)) {}

View SystemGatePrompt::body() {
    const auto model = model_;
    const std::function<void()> cancel = onCancel_ ? onCancel_ : std::function<void()>([model] { model->cancelGate(); });
    switch (model->prompt()) {
    case SystemSettingsGateModel::Prompt::kivoLock:
        return SystemKivoLockPrompt(*gate_->kivoLockTitle, *gate_->kivoLockMessage, cancel);
    case SystemSettingsGateModel::Prompt::passcode: {
        const auto settings = settings_.get();
        SystemPasscodePromptModel::Handlers handlers;
        handlers.verifyCurrent = verifyingSettingsPasscode(settings);
        handlers.onSuccess = [model](const std::optional<QString>&) { model->passcodeUnlocked(); };
        handlers.onCancel = cancel;
        return Make<SystemPasscodePrompt>(SystemPasscodePromptModel::Mode::validate, *settings->allowForgotPasscodeEnabled,
                                          handlers);
    }
    case SystemSettingsGateModel::Prompt::lockTimer:
        return SystemLockTimerPrompt(*gate_->currDisabledTime, cancel);
    case SystemSettingsGateModel::Prompt::none:
        break;
    }
    return EmptyView();
}

SystemSettingsGateView::SystemSettingsGateView(SystemSettingsGateModel::Window window) : window_(std::move(window)) {}

View SystemSettingsGateView::body() {
    const auto& s = gateStyle();
    if (!*model_) {
        *model_ = std::make_shared<SystemSettingsGateModel>(*gate_, window_);
        (*model_)->startTicking();
    }
    return Make<SystemGatePrompt>(*model_, gate_.get(), settings_.get())
        .overlay(RoundedRectangle(s.cardRadius).stroke(DSColor::hairline(), s.outline))
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
}

}  // namespace plumloft
