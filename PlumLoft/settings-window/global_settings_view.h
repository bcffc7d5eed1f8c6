#pragma once

#include "PlumLoft/settings-window/global_settings_model.h"
#include "viewkit/component.h"

namespace plumloft {

class AppConfig;
class PasswordGateManager;
class RizovOdurivGlobalSettings;
class SettingsAppServices;

// The older design's "General Settings" page: the left column (General, Advanced, updates and version) and the
// right one (quick disable with its lock countdown, and the settings lock). Its controls show once the settings
// gate has granted; loosening edits ask the gate again. Takes the settings, the theme, the gate and the
// application services from the environment.
class GlobalSettingsView final : public viewkit::Component {
public:
    GlobalSettingsView();
    viewkit::View body() override;

private:
    viewkit::View leftColumn();
    viewkit::View rightColumn();
    viewkit::View quickDisableBox();

    viewkit::EnvironmentObject<RizovOdurivGlobalSettings> settings_{this};
    viewkit::EnvironmentObject<AppConfig> theme_{this};
    viewkit::EnvironmentObject<PasswordGateManager> gate_{this};
    viewkit::EnvironmentObject<SettingsAppServices> services_{this};
    viewkit::StateObject<GlobalSettingsModel> model_;
};

// How to bring the tray icon back, with the button that opens the desktop's settings for it.
class AddToMenuBarSettingView final : public viewkit::Component {
public:
    viewkit::View body() override;

private:
    viewkit::EnvironmentObject<AppConfig> theme_{this};
    viewkit::State<bool> isExpanded_{this, false};
};

// The directly downloaded build's row: its domain, why, and "Download".
class DirectDownloadSettingView final : public viewkit::Component {
public:
    viewkit::View body() override;

private:
    viewkit::EnvironmentObject<AppConfig> theme_{this};
    viewkit::EnvironmentObject<SettingsAppServices> services_{this};
};

}  // namespace plumloft
