#pragma once

// The older settings page's passcode row and its two sheets. The row switches the passcode on and off and offers
// "Change Passcode"; the sheets ask for the current passcode and for a new one, call back and never close themselves.
// They work on the settings directly, not through the gate, and draw with the theme object (AppConfig) and the
// settings (RizovOdurivGlobalSettings) from the environment.
//
//   Make<PasscodeSettingView>()
//   Make<PasscodePromptView>("Enter Current Passcode", onSubmit, onClose)
//   Make<NewPasscodePromptView>(onSuccess, onClose)

#include <QString>
#include <functional>

#include "PlumLoft/settings-lock/passcode_setting_model.h"
#include "platform/foundation/liveness.h"
#include "viewkit/component.h"

namespace plumloft {

class AppConfig;

class PasscodeSettingView final : public viewkit::Component {
public:
    PasscodeSettingView();
    viewkit::View body() override;

private:
    viewkit::EnvironmentObject<RizovOdurivGlobalSettings> settings_{this};
    viewkit::EnvironmentObject<AppConfig> theme_{this};
    viewkit::StateObject<PasscodeSettingModel> model_;
};

// Asks for the stored passcode: "Submit" or Return checks it on the passcode worker, then calls `onSubmit` when it
// verifies, else shows the error.
class PasscodePromptView final : public viewkit::Component {
public:
    PasscodePromptView(QString title, std::function<void()> onSubmit, std::function<void()> onClose);
    viewkit::View body() override;

private:
    void submit();

    QString title_;
    std::function<void()> onSubmit_;
    std::function<void()> onClose_;
    viewkit::State<QString> passcode_{this};
    viewkit::State<bool> showError_{this, false};
    viewkit::State<bool> checking_{this, false};
    viewkit::FocusState<bool> fieldFocused_{this};
    viewkit::EnvironmentObject<RizovOdurivGlobalSettings> settings_{this};
    // The check's answer reaches the prompt only while it is shown.
    viewkit::Retained<LivenessToken> liveness_;
    viewkit::EnvironmentObject<AppConfig> theme_{this};
};

// Asks for a new passcode: "Submit" or Return calls `onSuccess` with four digits, else shows the error.
class NewPasscodePromptView final : public viewkit::Component {
public:
    // While `saving`, the accepted passcode is being stored: the prompt says so and takes no second one. After
    // `storeFailed`, it says that the passcode was not set.
    NewPasscodePromptView(std::function<void(const QString&)> onSuccess, std::function<void()> onClose, bool saving = false,
                          bool storeFailed = false);
    viewkit::View body() override;

private:
    void submit();

    std::function<void(const QString&)> onSuccess_;
    std::function<void()> onClose_;
    bool saving_ = false;
    bool storeFailed_ = false;
    viewkit::State<bool> showError_{this, false};
    viewkit::State<QString> passcode_{this};
    viewkit::FocusState<bool> fieldFocused_{this};
    viewkit::EnvironmentObject<AppConfig> theme_{this};
};

}  // namespace plumloft
