#pragma once

#include <QString>
#include <cstdint>

namespace plumloft {

// What the settings object asks of the start-up services (the application delegate, the remote configuration
// and the keep-running cohort), which it must not depend on directly. Start-up installs the real one; until
// then, and in tests, `defaultServices()` stands in.
class GlobalSettingsServices {
public:
    virtual ~GlobalSettingsServices() = default;

    // The quit-protection default for a user who never chose: the remote flag of the user's keep-running
    // cohort. The default answers true, as every remote flag reads while the cloud services are not configured.
    virtual bool keepRunningDefault();
    // Registers the show-window hotkey again after the user chose a new one, keeping the old one active when the
    // new one cannot be had. False when the registration failed (the new combination must not be stored). The
    // default answers true: without an application delegate there is nothing to register with.
    virtual bool registerShowWindowHotKey(uint32_t keyCode, uint32_t modifiers);
    // The hotkey's display text for the analytics event. The default writes the modifier symbols (⌃⌥⇧⌘) and
    // "Key " with the key code.
    virtual QString shortcutDisplayString(uint32_t keyCode, uint32_t modifiers);

    // The instance used when none is given.
    static GlobalSettingsServices& defaultServices();
};

}  // namespace plumloft
