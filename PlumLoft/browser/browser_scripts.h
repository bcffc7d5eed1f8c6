#pragma once

#include <QString>
#include <QUrl>
#include <optional>

#include "platform/browser-bridge/browser_scripting.h"

namespace plumloft {

// The scripts the browser watcher and the permission probes send. Each builder returns the operation with its
// browser and arguments and the same request as a script source, so that a backend may run the source or act
// on the operation. Sources address a browser by its application name, which always comes from the fixed
// browser table; every other value placed in a source is quoted.
namespace BrowserScripts {

// Seconds a browser may take to answer one script.
inline constexpr double kTimeoutSeconds = 2.0;
// A player window that must never be mistaken for the page the user looks at.
inline constexpr char kMiniPlayerTitle[] = "Spotify MiniPlayer";

// "current tab" for Safari and Orion, "active tab" for every other name.
QString tabProperty(const QString& applicationName);
// The source inside a 2-second time-out block, and the time-out on the value.
BrowserScript withTimeout(BrowserScript script);
// Backslashes doubled, double quotes escaped, the whole in double quotes.
QString quoted(const QString& value);

// Reads the front tab's address (and, when titles are wanted, U+001F and its title). Empty text when the
// browser does not run, has no window, or fails.
BrowserScript frontTab(const QString& applicationName, bool titlesWanted);
// Moves the front tab to the block page for the blocked address, followed by `fragment`. When the block page
// address cannot be formed the source is empty and running it does nothing.
BrowserScript redirect(const QString& blockedAddress, const QString& applicationName, const QString& fragment,
                       const std::optional<QUrl>& blockPage);
// Closes the front tab only while it still shows the block page for the blocked address (with a fragment or
// further query items allowed). None when the page address or the encoding cannot be formed.
std::optional<BrowserScript> closeBlockPageTab(const QString& applicationName, const QString& blockedAddress,
                                               const std::optional<QUrl>& blockPage);

enum class ProbeForm {
    windowWalk,
    windowCount,
};
// A script that only touches the browser's windows: it succeeds exactly when the browser accepts scripting.
BrowserScript permissionProbe(const QString& scriptName, ProbeForm form);

}  // namespace BrowserScripts
}  // namespace plumloft
