#pragma once

// The sheet in which the user sets up the settings lock: one switch for the whole lock, a tile per method that
// opens its drawer, and a row to the settings window's lock options. It is presented only after the gate let the
// user through, so nothing in it asks the gate again. Settings and gate come from the environment.
//
//   Make<LockSettingsSheet>(onDone, openCustomizeLock).environmentObject(settings).environmentObject(gate)

#include <functional>

#include "PlumLoft/model/lock_method.h"
#include "PlumLoft/settings-lock/lock_settings_sheet_model.h"
#include "viewkit/component.h"

namespace plumloft {

// A method's 128-point tile: its icon, title and `subtitle`, on bgAccentInverse when `filled`.
viewkit::View LockMethodTile(LockMethod method, const QString& subtitle, bool filled, std::function<void()> action);

class LockSettingsSheet final : public viewkit::Component {
public:
    // `openCustomizeLock` opens the settings window on its General page at the protection block, unlocked.
    LockSettingsSheet(std::function<void()> onDone, std::function<void()> openCustomizeLock);
    viewkit::View body() override;

    LockSettingsSheetModel& model() const { return *model_; }

private:
    viewkit::View child(LockSettingsSheetModel::Child child);

    std::function<void()> onDone_;
    std::function<void()> openCustomizeLock_;
    viewkit::EnvironmentObject<RizovOdurivGlobalSettings> settings_{this};
    viewkit::EnvironmentObject<PasswordGateManager> gate_{this};
    viewkit::StateObject<LockSettingsSheetModel> model_;
    // The tiles' shakes: the timer's follows each refusal at once, the passcode's a moment later.
    viewkit::State<double> timerShake_{this, 0};
    viewkit::State<double> passcodeShake_{this, 0};
    viewkit::Retained<TimerHandle> staggeredShake_;
};

}  // namespace plumloft
