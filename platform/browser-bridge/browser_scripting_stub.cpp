#include "platform/browser-bridge/browser_scripting_stub.h"

namespace plumloft {

BrowserScriptResult UnavailableBrowserScripting::run(const BrowserScript& script) {
    return {BrowserScriptResult::Status::unavailable,
            {},
            QStringLiteral("Browser scripting is not available on this system (") + operationName(script.operation) +
                QStringLiteral(" for ") + script.browser + QLatin1Char(')')};
}

int32_t UnavailableBrowserScripting::automationPermission(const QString&, bool) {
    return AutomationStatus::unavailable;
}

}  // namespace plumloft
