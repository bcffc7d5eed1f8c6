#include "PlumLoft/startup/crash_report_notice.h"

#include <QFileInfo>

#include "PlumLoft/bug-report/crash_reports.h"
#include "PlumLoft/main-window/shell_notices.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

const QString kToldUpTo = QStringLiteral("crashReports.toldUpTo");

}  // namespace

void offerUntoldCrashReport(ShellNotices& notices, Defaults& standard, Date now, const QString& folder) {
    const std::optional<OwnCrashReport> report = newestOwnCrashReport(now, standard.dateForKey(kToldUpTo), folder);
    if (!report) {
        return;
    }
    log(LogCategory::APP,
        QStringLiteral("PlumLoft crashed since the user was last told; crash report ") + QFileInfo(report->path).fileName());
    notices.setCrashReport(report->path, [&standard, writtenAt = report->writtenAt] { standard.setDate(kToldUpTo, writtenAt); });
}

}  // namespace plumloft
