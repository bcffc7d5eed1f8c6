#pragma once

#include <functional>
#include <optional>

#include "PlumLoft/model/blocked_app_info.h"

namespace plumloft {

class PasswordGateManager;

// How the group screens ask the settings lock before a loosening edit: the action runs once access is granted
// (at once when no lock stands in the way, after the passcode or the lock timer otherwise), or never when the
// prompt is cancelled or another request replaces it. The window hands in its gate's `requestAccess`.
using RequestAccess = std::function<void(std::function<void()> action)>;
// The requests of a window's settings-lock gate (which outlives the screens that ask it).
RequestAccess requestAccessThrough(PasswordGateManager& gate);

// Opens the application picker and later calls the completion once, on the main loop, with the chosen
// application or with nothing (cancelled, or not an application). Start-up hands in presentApplicationPicker.
using PresentApplicationPicker = std::function<void(std::function<void(std::optional<BlockedAppInfo>)> completion)>;

}  // namespace plumloft
