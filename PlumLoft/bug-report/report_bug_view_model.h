#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <variant>
#include <vector>

#include "platform/foundation/published.h"

namespace plumloft {

// The steps of the bug-report flow, in order.
enum class ReportBugStep { whenHappened, email, affectedArea, screenshots, description };

// When the problem happened; the raw value is both the title shown and the text sent.
enum class BugTiming { justNow, earlier, reproducible };
inline constexpr std::array<BugTiming, 3> kAllBugTimings = {BugTiming::justNow, BugTiming::earlier, BugTiming::reproducible};
QString rawValue(BugTiming timing);
// Only the exact raw values.
std::optional<BugTiming> bugTimingFromRawValue(const QString& text);

// The affected area; the raw value is both the title shown and the text sent.
enum class BugArea { blocking, unlocks, streaks, settings, browser, performance, other };
inline constexpr std::array<BugArea, 7> kAllBugAreas = {BugArea::blocking, BugArea::unlocks, BugArea::streaks,
                                                        BugArea::settings, BugArea::browser, BugArea::performance,
                                                        BugArea::other};
QString rawValue(BugArea area);
std::optional<BugArea> bugAreaFromRawValue(const QString& text);

// Where a submission stands.
namespace MacBugReportState {
struct Editing {};
struct Uploading {
    double progress = 0;
};
struct Submitted {
    QString reportId;
    // Parts of the report that had to be left out ("diagnostic log", "screenshots").
    QStringList missingParts;
};
struct Error {
    QString message;
};
}  // namespace MacBugReportState
using BugReportState = std::variant<MacBugReportState::Editing, MacBugReportState::Uploading, MacBugReportState::Submitted,
                                    MacBugReportState::Error>;

// The e-mail rule: the trimmed text matches ^[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}$.
bool isValidEmail(const QString& text);

// The state of one bug report while the user fills it in and while it is sent. Whoever opens the flow owns it;
// the main window keeps one for its whole life, so a half-filled report survives closing the sheet. Main thread.
class ReportBugViewModel final : public ObservableObject {
public:
    Published<ReportBugStep> currentStep{this, ReportBugStep::whenHappened};
    Published<std::optional<BugTiming>> selectedTiming{this};
    // As typed; trimmed only when sent.
    Published<QString> email{this};
    Published<std::optional<BugArea>> selectedArea{this};
    // Image files in the order added.
    Published<std::vector<QString>> screenshots{this};
    Published<QString> issueDescription{this};
    Published<BugReportState> reportState{this, MacBugReportState::Editing{}};

    // Whether the current step's Continue (or, on the description step, Submit) may run.
    bool canContinue() const;
    // The next step when the current one's Continue may run; none on the description step, which submits.
    void continueToNextStep();
    // One step back; answers are kept. Nothing on the first step.
    void goBack();
    // Every property back to its initial value.
    void reset();
    // After a failure: back to editing with every answer kept.
    void retry();
    bool isSubmitting() const { return std::holds_alternative<MacBugReportState::Uploading>(*reportState); }
};

}  // namespace plumloft
