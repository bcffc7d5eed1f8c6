#include "PlumLoft/bug-report/report_bug_view_model.h"

#include <QRegularExpression>

#include "platform/foundation/text.h"

namespace plumloft {

QString rawValue(BugTiming timing) {
    switch (timing) {
    case BugTiming::justNow:
        return QStringLiteral("Just now");
    case BugTiming::earlier:
        return QStringLiteral("Earlier");
    case BugTiming::reproducible:
        return QStringLiteral("I can reproduce it");
    }
    return {};
}

std::optional<BugTiming> bugTimingFromRawValue(const QString& text) {
    for (BugTiming timing : kAllBugTimings) {
        if (rawValue(timing) == text) {
            return timing;
        }
    }
    return std::nullopt;
}

QString rawValue(BugArea area) {
    switch (area) {
    case BugArea::blocking:
        return QStringLiteral("Blocking & Limits");
    case BugArea::unlocks:
        return QStringLiteral("Unlocks & Delays");
    case BugArea::streaks:
        return QStringLiteral("Streaks & Progress");
    case BugArea::settings:
        return QStringLiteral("Settings & Configuration");
    case BugArea::browser:
        return QStringLiteral("Browser & Website Blocking");
    case BugArea::performance:
        return QStringLiteral("Performance & Reliability");
    case BugArea::other:
        return QStringLiteral("Other");
    }
    return {};
}

std::optional<BugArea> bugAreaFromRawValue(const QString& text) {
    for (BugArea area : kAllBugAreas) {
        if (rawValue(area) == text) {
            return area;
        }
    }
    return std::nullopt;
}

bool isValidEmail(const QString& text) {
    static const QRegularExpression rule(QStringLiteral("^[A-Za-z0-9._%+\\-]+@[A-Za-z0-9.\\-]+\\.[A-Za-z]{2,}$"));
    const QString trimmed = text::trimmed(text);
    return !trimmed.isEmpty() && rule.match(trimmed).hasMatch();
}

bool ReportBugViewModel::canContinue() const {
    switch (*currentStep) {
    case ReportBugStep::whenHappened:
        return selectedTiming->has_value();
    case ReportBugStep::email:
        return isValidEmail(*email);
    case ReportBugStep::affectedArea:
        return selectedArea->has_value();
    case ReportBugStep::screenshots:
        return true;
    case ReportBugStep::description:
        return !text::trimmed(*issueDescription).isEmpty() && !isSubmitting();
    }
    return false;
}

void ReportBugViewModel::continueToNextStep() {
    if (!canContinue()) {
        return;
    }
    switch (*currentStep) {
    case ReportBugStep::whenHappened:
        currentStep.set(ReportBugStep::email);
        break;
    case ReportBugStep::email:
        currentStep.set(ReportBugStep::affectedArea);
        break;
    case ReportBugStep::affectedArea:
        currentStep.set(ReportBugStep::screenshots);
        break;
    case ReportBugStep::screenshots:
        currentStep.set(ReportBugStep::description);
        break;
    case ReportBugStep::description:
        break;
    }
}

void ReportBugViewModel::goBack() {
    switch (*currentStep) {
    case ReportBugStep::whenHappened:
        break;
    case ReportBugStep::email:
        currentStep.set(ReportBugStep::whenHappened);
        break;
    case ReportBugStep::affectedArea:
        currentStep.set(ReportBugStep::email);
        break;
    case ReportBugStep::screenshots:
        currentStep.set(ReportBugStep::affectedArea);
        break;
    case ReportBugStep::description:
        currentStep.set(ReportBugStep::screenshots);
        break;
    }
}

void ReportBugViewModel::reset() {
    currentStep.set(ReportBugStep::whenHappened);
    selectedTiming.set(std::nullopt);
    email.set(QString());
    selectedArea.set(std::nullopt);
    screenshots.set(std::vector<QString>());
    issueDescription.set(QString());
    reportState.set(MacBugReportState::Editing{});
}

void ReportBugViewModel::retry() {
    reportState.set(MacBugReportState::Editing{});
}

}  // namespace plumloft
