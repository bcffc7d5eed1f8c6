#pragma once

// The settings window's gate card: in place of the settings while the window is locked, centred in it, the prompt
// its gate asks for (the Kivo lock, the passcode, the lock timer). The card counts the timer down once a second while
// the window is key. It takes the window's PasswordGateManager and RizovOdurivGlobalSettings from the environment.
//
//   Make<SystemSettingsGateView>(SystemSettingsGateModel::Window{isActiveAndKey, closeWindow})
//       .environmentObject(gate).environmentObject(settings)

#include <memory>

#include "PlumLoft/settings-lock/settings_gate_model.h"
#include "viewkit/component.h"

namespace plumloft {

class PasswordGateManager;
class RizovOdurivGlobalSettings;

// "Settings locked" over the wait text, 400 wide.
viewkit::View SystemLockTimerPrompt(double remaining, std::function<void()> onCancel);
// The Kivo's title and message with an "OK" pill; both close the window.
viewkit::View SystemKivoLockPrompt(const QString& title, const QString& message, std::function<void()> onClose);

// The prompt the gate asks for, re-chosen whenever a flag of the gate changes. Every prompt's cancel calls `onCancel`,
// the model's `cancelGate` when none is given.
class SystemGatePrompt final : public viewkit::Component {
public:
    SystemGatePrompt(std::shared_ptr<SystemSettingsGateModel> model, std::shared_ptr<PasswordGateManager> gate,
                     std::shared_ptr<RizovOdurivGlobalSettings> settings, std::function<void()> onCancel = {});
    viewkit::View body() override;

private:
    std::shared_ptr<SystemSettingsGateModel> model_;
    std::function<void()> onCancel_;
    viewkit::ObservedObject<PasswordGateManager> gate_;
    viewkit::ObservedObject<RizovOdurivGlobalSettings> settings_;
};

class SystemSettingsGateView final : public viewkit::Component {
public:
    explicit SystemSettingsGateView(SystemSettingsGateModel::Window window);
    viewkit::View body() override;

private:
    SystemSettingsGateModel::Window window_;
    viewkit::EnvironmentObject<PasswordGateManager> gate_{this};
    viewkit::EnvironmentObject<RizovOdurivGlobalSettings> settings_{this};
    viewkit::Retained<std::shared_ptr<SystemSettingsGateModel>> model_;
};

}  // namespace plumloft
