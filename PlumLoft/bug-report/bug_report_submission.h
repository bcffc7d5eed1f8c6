#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/date.h"

namespace plumloft {

class CloudStorage;
class Defaults;
class HttpClient;
class ReportBugViewModel;

// What a submission reaches outside the model. The hooks default to doing nothing.
struct BugReportServices {
    CloudStorage* storage = nullptr;
    HttpClient* http = nullptr;
    // "https://..." without a trailing slash; empty: the report cannot be posted.
    QString functionsHost;
    // Holds "mixpanelUserID".
    Defaults* suite = nullptr;
    // Where the screenshot archive is made.
    QString temporaryDirectory;
    // Writes the account lines into the log, then calls its argument.
    std::function<void(std::function<void()> done)> logAccountContext;
    // Writes the report-state lines into the log.
    std::function<void()> logReportState;
    // Flushes the log and returns its bytes; none when there is no log to read. Runs off the main thread.
    std::function<std::optional<QByteArray>()> readLog;
    // The crash reports of the days before `now`; none without any. Runs off the main thread.
    std::function<std::optional<QByteArray>(Date now)> collectCrashReports;
    std::function<QString()> systemInfo;
    // The desktop the report was made on, as XDG_CURRENT_DESKTOP names it, and its session type ("x11", "wayland");
    // empty when not known.
    QString desktop;
    QString sessionType;
    // Five upper-case hexadecimal digits by default.
    std::function<QString()> makeReportId;
};

// Five characters: a fresh UUID without its hyphens, cut and upper-cased.
QString makeBugReportId();

// The message for a refused post: the body when it is short plain text (at most 500 characters of valid UTF-8
// without markup or control characters), else "Unknown error (HTTP <status>)".
QString refusalMessage(int statusCode, const QByteArray& body);

// Sends one bug report: the log, the crash reports and the screenshot archive go to storage under
// "bug-reports-macos/<id>/", one after the other and create-only (a taken folder draws a new id), then the JSON
// record is posted to "<functions host>/submitBugReport" and only a 200 accepts it. Progress, success and failure
// go to the model's `reportState`; a part that had to be left out is named in the submitted state. Main thread;
// the log and the crash reports are gathered on a queue of their own, so that a slow log writer, a held lock
// on the log or a slow crash log never holds up the main run loop. The submission keeps itself alive until it
// ends.
void submitBugReport(std::shared_ptr<ReportBugViewModel> model, BugReportServices services);

}  // namespace plumloft
