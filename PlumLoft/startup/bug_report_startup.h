#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace plumloft {

class AppServices;
struct BugReportServices;
struct FeedbackFacts;
struct ReportStateFacts;

// What the running application tells support: its machine, login item, relaunch helper, locks, groups and
// browsers, read now.
ReportStateFacts currentReportState(AppServices& services);

// A bug report's outside world as it stands now: the process's cloud storage, functions host and account, the
// diagnostic log, the crash reports and the report-state lines. Made for each submission, so a cloud
// configured after start-up is used.
BugReportServices makeBugReportServices(AppServices& services);

// The device's facts for the feedback survey, with the form's address from the "feedback_survey_url" setting.
FeedbackFacts currentFeedbackFacts();

// Why no bug report can reach support from this installation (no cloud file storage, or no functions host to
// post it to); none when one can. "Report a bug" is offered only where it can be sent.
std::optional<QString> bugReportUnavailableReason();
// Whether "Share feedback" has a survey to open: the "feedback_survey_url" setting, over https.
bool feedbackSurveyAvailable();

// "Share feedback": logs the click and, when the survey has an https address, counts the event and opens the
// survey in the user's browser.
std::function<void()> makeOpenFeedbackSurvey(AppServices& services);

}  // namespace plumloft
