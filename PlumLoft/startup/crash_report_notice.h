#pragma once

#include <QString>

#include "platform/crash-reports/crash_reports.h"
#include "platform/foundation/date.h"

namespace plumloft {

class Defaults;
class ShellNotices;

// After a crash, at the next start: the newest report PlumLoft wrote on crashing that the user has not been told
// about is named in the log and offered in the main window's notices, for a bug report (which sends it along).
// Once the user dismissed the notice or reported the bug, that report and older ones are not offered again
// ("crashReports.toldUpTo" in `standard`). Whether or not it is offered, the report stays where it is.
void offerUntoldCrashReport(ShellNotices& notices, Defaults& standard, Date now,
                            const QString& folder = fatalSignalReportFolder());

}  // namespace plumloft
