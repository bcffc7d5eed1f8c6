#pragma once

#include "PlumLoft/model/global_settings_services.h"

namespace plumloft {

class Defaults;

// What the settings object asks of start-up, answered by the real services: the keep-running cohort default,
// the hotkey's registration through the running application delegate, and the hotkey's display text.
class AppGlobalSettingsServices final : public GlobalSettingsServices {
public:
    explicit AppGlobalSettingsServices(Defaults& shared);

    bool keepRunningDefault() override;
    bool registerShowWindowHotKey(uint32_t keyCode, uint32_t modifiers) override;
    QString shortcutDisplayString(uint32_t keyCode, uint32_t modifiers) override;

private:
    Defaults& shared_;
};

}  // namespace plumloft
