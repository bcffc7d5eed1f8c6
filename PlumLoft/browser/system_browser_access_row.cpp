#include "PlumLoft/browser/system_browser_access_row.h"

namespace plumloft {

SystemBrowserRowText systemBrowserRowText(const SystemBrowserAccess::Row& row) {
    const QString& name = row.browser.name;
    if (row.access == SystemBrowserAccess::Access::allowed) {
        return {QStringLiteral("Allowed"), true, std::nullopt, {}};
    }
    if (!row.extension) {
        return {{}, false, QStringLiteral("Add extension"), {}};
    }
    const QString status = BrowserExtensionStateReader::describe(*row.extension);
    switch (*row.extension) {
    case BrowserExtensionState::installedAndEnabled:
        return {status, true, std::nullopt, QStringLiteral("PlumLoft reaches it while %1 is open.").arg(name)};
    case BrowserExtensionState::installedButDisabled:
        return {status, false, QStringLiteral("Turn on"),
                QStringLiteral("PlumLoft can't see %1's tabs until the extension is on again.").arg(name)};
    case BrowserExtensionState::notInstalled:
        return {status, false, QStringLiteral("Add extension"), {}};
    case BrowserExtensionState::needsUpdate:
        return {status, false, QStringLiteral("Update"),
                QStringLiteral("This version can't prove to PlumLoft who it is, so PlumLoft doesn't use it.")};
    case BrowserExtensionState::browserNotFound:
        return {status, false, std::nullopt, QStringLiteral("%1 has no profile on this computer yet: start it once.").arg(name)};
    }
    return {status, false, std::nullopt, {}};
}

}  // namespace plumloft
