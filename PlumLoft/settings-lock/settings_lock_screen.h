#pragma once

// The full-page lock the websites pages show in place of their content while the settings are locked: the locks
// in the way and what is left of each, redrawn every second, and, while blocking is quick-disabled, the way to turn
// it back on. It takes the main window's PasswordGateManager and RizovOdurivGlobalSettings from the environment;
// the hosting page removes it once the gate no longer reports a lock.
//
//   Make<SettingsLockScreen>(SettingsLockScreenModel::Services{broadcastRefresh, &quickDisableRequested})

#include "PlumLoft/settings-lock/settings_lock_screen_model.h"
#include "viewkit/component.h"

namespace plumloft {

class SettingsLockScreen final : public viewkit::Component {
public:
    explicit SettingsLockScreen(SettingsLockScreenModel::Services services);
    viewkit::View body() override;

private:
    viewkit::View lockRow(const SettingsLockScreenModel::LockRow& row, const std::shared_ptr<SettingsLockScreenModel>& model);
    viewkit::View blockingDisabledRow(const SettingsLockScreenModel& model);

    SettingsLockScreenModel::Services services_;
    viewkit::EnvironmentObject<PasswordGateManager> gate_{this};
    viewkit::EnvironmentObject<RizovOdurivGlobalSettings> settings_{this};
    viewkit::StateObject<SettingsLockScreenModel> model_;
};

}  // namespace plumloft
