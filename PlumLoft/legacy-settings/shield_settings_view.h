#pragma once

// The classic page of the engine's selected group: the header (name, rename, enable, delete), and under it the
// applications-and-sites column beside the "Basic", "Schedule", "Strict Block" and "Interventions" sections. Every
// edit follows the classic edit pattern through the window's settings-lock requests; the page saves the group
// list whenever it changes while shown. Its decisions are ShieldSettingsModel's and the section models'.
//
//   Make<ShieldSettingsView>(services, isNewGroup)

#include <functional>
#include <memory>

#include "PlumLoft/group-editor/settings_access.h"
#include "PlumLoft/legacy-settings/shield_settings_model.h"
#include "viewkit/component.h"

namespace plumloft {

class Defaults;
class NotificationCenter;
class RizovOdurivGlobalSettings;
class RizovOdurivState;
struct LegacyPageSections;

// What the page needs of its window; all of it outlives the page.
struct ShieldSettingsServices {
    RizovOdurivState* engine = nullptr;
    RizovOdurivGlobalSettings* settings = nullptr;
    RequestAccess requestAccess;
    PresentApplicationPicker presentApplicationPicker;
    // Where the review check keeps its date; the standard suite unless given.
    Defaults* standardDefaults = nullptr;
    // The default center unless given.
    NotificationCenter* center = nullptr;
    // Told when the review check comes due.
    std::function<void()> reviewDue = {};
};

class ShieldSettingsView final : public viewkit::Component {
public:
    // `isNewGroup`: the group was created during this visit of the page, so it is edited without the lock.
    ShieldSettingsView(ShieldSettingsServices services, bool isNewGroup);
    viewkit::View body() override;

private:
    viewkit::View header();
    const std::shared_ptr<LegacyPageSections>& sections();

    ShieldSettingsServices services_;
    bool isNewGroup_ = false;
    viewkit::StateObject<ShieldSettingsModel> model_;
    viewkit::ObservedObject<RizovOdurivState> engine_;
    viewkit::Retained<std::shared_ptr<LegacyPageSections>> sections_;
    viewkit::FocusState<bool> nameFocused_{this};
};

}  // namespace plumloft
