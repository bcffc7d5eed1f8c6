#pragma once

#include <functional>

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

// "Share feedback": logs the click and, when the survey has an https address, counts the event and opens the
// survey in the user's browser.
std::function<void()> makeOpenFeedbackSurvey(AppServices& services);

}  // namespace plumloft
