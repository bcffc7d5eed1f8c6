#include "platform/browser-bridge/browser_scripting.h"

namespace plumloft {

QString operationName(BrowserScriptOperation operation) {
    switch (operation) {
    case BrowserScriptOperation::readFrontTab:
        return QStringLiteral("readFrontTab");
    case BrowserScriptOperation::redirectFrontTab:
        return QStringLiteral("redirectFrontTab");
    case BrowserScriptOperation::closeBlockPageTab:
        return QStringLiteral("closeBlockPageTab");
    case BrowserScriptOperation::permissionProbe:
        return QStringLiteral("permissionProbe");
    }
    return {};
}

}  // namespace plumloft
