#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/older-main-window/older_home_model.h"
#include "PlumLoft/older-main-window/older_sidebar_rows.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "viewkit/component.h"

namespace plumloft {

// The older main window: the sidebar of groups, Kivos, tools and actions beside the detail column, which shows
// the selected page or, while the settings lock asks for something, its passcode, lock-timer or Kivo lock screen.
// The pages themselves come from `Pages`, so this window depends on none of them.
class OlderHomeView : public viewkit::Component {
public:
    struct Pages {
        // The page of a selection, made afresh each time it is shown; `isNewGroup`: a group page shows the group
        // this window just created, whose edits skip the settings lock.
        std::function<viewkit::View(const SelectedPage&, bool isNewGroup)> page;
        // The launch-at-login prompt of the first open, given the binding that dismisses it.
        std::function<viewkit::View(viewkit::Binding<bool>)> alwaysOnPrompt{};
        // The Kivo pairing sheet, given the completion that receives the new Kivo's id.
        std::function<viewkit::View(std::function<void(QString)>)> kivoPairing{};
        // The browser-access panel under "Check Browser Permissions".
        std::function<viewkit::View()> permissionsPanel{};
        std::function<std::vector<OlderKivoRow>()> kivoRows{};
        // Announces changes of what the Kivo rows show.
        std::shared_ptr<ObservableObject> kivoChanges{};
    };

    // The engine, the settings and the gate outlive the view.
    OlderHomeView(std::shared_ptr<OlderHomeModel> model, RizovOdurivState* engine, RizovOdurivGlobalSettings* settings,
                  PasswordGateManager* gate, Pages pages);
    viewkit::View body() override;

private:
    viewkit::View sidebar();
    viewkit::View detail();
    viewkit::View passcodeScreen();
    viewkit::View lockTimerScreen();
    viewkit::View kivoLockScreen();

    viewkit::ObservedObject<OlderHomeModel> model_;
    viewkit::ObservedObject<RizovOdurivState> engine_;
    viewkit::ObservedObject<RizovOdurivGlobalSettings> settings_;
    viewkit::ObservedObject<PasswordGateManager> gate_;
    Pages pages_;
    viewkit::ObservedObject<ObservableObject> kivoChanges_;
    viewkit::State<bool> appeared_{this, false};
};

}  // namespace plumloft
