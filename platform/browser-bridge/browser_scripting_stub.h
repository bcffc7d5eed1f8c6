#pragma once

#include "platform/browser-bridge/browser_scripting.h"

namespace plumloft {

// Linux has no way for one program to script another's browser tabs: every script fails as "unavailable" and
// every permission question answers `AutomationStatus::unavailable`. Browsers are reached through the
// companion extension and the local WebSocket instead.
class UnavailableBrowserScripting final : public BrowserScripting {
public:
    bool isAvailable() const override { return false; }
    BrowserScriptResult run(const BrowserScript& script) override;
    int32_t automationPermission(const QString& bundleIdentifier, bool askUserIfNeeded) override;
};

}  // namespace plumloft
