#pragma once

#include <QString>

namespace plumloft {

class AppService;
class RizovOdurivGlobalSettings;

// Turns the login item on and records the wish. On success logs "Launch at login enabled (<reason>)" and sends
// the event named by the reason; when the login item refuses, logs why and sends nothing (the wish stays
// recorded, so the settings show what the user asked for). True when the login item took it.
bool enableLaunchAtLogin(AppService& loginItem, RizovOdurivGlobalSettings& settings, const QString& reason);

}  // namespace plumloft
