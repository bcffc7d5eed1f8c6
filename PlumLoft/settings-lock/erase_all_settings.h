#pragma once

#include <QString>
#include <functional>

#include "platform/foundation/signal.h"

namespace plumloft {

class Defaults;
class KivoMac;

// The way out for a user who forgot the passcode: the application's stored settings are wiped and the
// application starts again as on a first run, with no lock. While a Kivo holds the settings lock, the Kivos,
// their sync state, the launch-at-login and relaunch choices and the sign-in are kept, so that lock still holds
// after the restart. The relaunch suite, the log, screen time, the favicon cache and the cloud are not touched.
//
// From the erase until the process ends nothing writes the erased suites again: objects still holding the old
// values (termination handlers, Kivo saves) cannot bring them back. When no relaunch can follow, every settings
// object that registered a reloader reads the emptied stores instead, and writing is allowed again.
namespace EraseAllSettings {

// The keys kept while a Kivo holds the settings lock.
bool keepsKeyWhileKivoLocks(const QString& key);

// Start-up installs how the relaunch is started: it returns true when a relaunch is under way (the process
// ends soon), false when none can follow.
void setRelaunchAfterReset(std::function<bool()> relaunch);
// An object holding settings in memory says how it reads them again; kept while the subscription lives.
[[nodiscard]] Subscription addReloader(std::function<void()> reload);

}  // namespace EraseAllSettings

// Erases the standard suite and the shared suite ("group.PlumLoft.macos"), asking the shared presence engine
// whether a Kivo holds the settings lock, then relaunches.
void eraseAllSettings();
// The same on the given stores and engine.
void eraseAllSettings(Defaults& standard, Defaults& shared, KivoMac& kivo);

}  // namespace plumloft
