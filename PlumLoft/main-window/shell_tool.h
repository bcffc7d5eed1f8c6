#pragma once

#include <QString>

namespace plumloft {

// The tools the main window shows in a sheet.
enum class ShellTool { urlTester, reportBug, browserPermissions };

// "urlTester", "reportBug", "browserPermissions".
QString rawValue(ShellTool tool);
// The menu item's and the sheet header's title: "Test a website", "Report a bug", "Check browser permissions".
QString title(ShellTool tool);

}  // namespace plumloft
