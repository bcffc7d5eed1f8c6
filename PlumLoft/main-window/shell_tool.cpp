#include "PlumLoft/main-window/shell_tool.h"

namespace plumloft {

QString rawValue(ShellTool tool) {
    switch (tool) {
    case ShellTool::urlTester:
        return QStringLiteral("urlTester");
    case ShellTool::reportBug:
        return QStringLiteral("reportBug");
    case ShellTool::browserPermissions:
        break;
    }
    return QStringLiteral("browserPermissions");
}

QString title(ShellTool tool) {
    switch (tool) {
    case ShellTool::urlTester:
        return QStringLiteral("Test a website");
    case ShellTool::reportBug:
        return QStringLiteral("Report a bug");
    case ShellTool::browserPermissions:
        break;
    }
    return QStringLiteral("Check browser permissions");
}

}  // namespace plumloft
