#pragma once

#include <QString>
#include <QVariantMap>
#include <cstdint>

namespace plumloft {

// What a browser script does. Backends that cannot run script sources act on the operation and its arguments.
enum class BrowserScriptOperation {
    // Arguments: "titlesWanted" (bool). Result text: the address, then U+001F and the title when titles are wanted.
    readFrontTab,
    // Arguments: "blockedURL" (the address that was found blocked) and "targetURL" (the block page address,
    // fragment included). Moves the front tab to the target.
    redirectFrontTab,
    // Arguments: "blockedURL", "encodedPage" and "rawPage" (the two spellings of the block page address for
    // it). Closes the front tab only while it still shows that block page.
    closeBlockPageTab,
    // Arguments: "form" ("windowWalk" or "windowCount"). Touches only the windows; succeeds when the browser
    // accepts being scripted.
    permissionProbe,
};

// "readFrontTab", "redirectFrontTab", "closeBlockPageTab", "permissionProbe".
QString operationName(BrowserScriptOperation operation);

// One request to one browser: the operation, the browser's application name, the operation's arguments and the
// same request as a script source with its own time-out.
struct BrowserScript {
    BrowserScriptOperation operation = BrowserScriptOperation::readFrontTab;
    QString browser;
    QVariantMap arguments;
    QString source;
    // How long the browser may take to answer before the script gives up.
    double timeoutSeconds = 0;

    bool operator==(const BrowserScript&) const = default;
};

struct BrowserScriptResult {
    enum class Status {
        ok,
        // The script ran and failed: it did not compile, the browser refused or did not answer, an error was raised.
        failed,
        // This system has no way to script browsers.
        unavailable,
    };
    Status status = Status::failed;
    // The script's text value; empty when it gave none.
    QString text;
    QString error;

    bool isOk() const { return status == Status::ok; }
    static BrowserScriptResult success(QString text) { return {Status::ok, std::move(text), {}}; }
    static BrowserScriptResult failure(QString error) { return {Status::failed, {}, std::move(error)}; }
};

// The answers of the automation-permission question, as signed status numbers that callers log as they are.
namespace AutomationStatus {
inline constexpr int32_t granted = 0;
inline constexpr int32_t targetNotRunning = -600;
inline constexpr int32_t denied = -1743;
inline constexpr int32_t wouldRequireConsent = -1744;
// No automation exists on this system: the browser can neither allow nor refuse.
inline constexpr int32_t unavailable = -1708;
}  // namespace AutomationStatus

// Reading and steering the front tab of a browser from outside it, and asking whether a browser allows that.
// Calls block until the browser answered (or the script's time-out ran out), so callers run them on a worker
// queue, never on the main thread. Implementations are safe to call from several threads.
class BrowserScripting {
public:
    virtual ~BrowserScripting() = default;

    // Whether scripts can run at all here.
    virtual bool isAvailable() const = 0;
    virtual BrowserScriptResult run(const BrowserScript& script) = 0;
    // Whether this program may script the browser with that bundle identifier. With `askUserIfNeeded` a
    // consent prompt may be shown and the call waits for the user's answer.
    virtual int32_t automationPermission(const QString& bundleIdentifier, bool askUserIfNeeded) = 0;
};

}  // namespace plumloft
