#include "PlumLoft/bug-report/report_bug_gallery.h"

#include "PlumLoft/bug-report/report_bug_view.h"
#include "PlumLoft/bug-report/report_bug_view_model.h"

namespace plumloft {

namespace {

GalleryEntry entry(const QString& title, std::function<void(ReportBugViewModel&)> fill) {
    return {QStringLiteral("Report a bug: ") + title, [fill] {
                auto model = std::make_shared<ReportBugViewModel>();
                fill(*model);
                // The gallery sends nothing: a submission shows the uploading page and stays there.
                return ReportBugView(model, [model] { model->reportState.set(MacBugReportState::Uploading{0.1}); });
            }};
}

}  // namespace

std::vector<GalleryEntry> reportBugGalleryEntries() {
    return {
        entry(QStringLiteral("when"), [](ReportBugViewModel& m) { m.selectedTiming.set(BugTiming::reproducible); }),
        entry(QStringLiteral("email"), [](ReportBugViewModel& m) { m.currentStep.set(ReportBugStep::email); }),
        entry(QStringLiteral("area"),
              [](ReportBugViewModel& m) {
                  m.currentStep.set(ReportBugStep::affectedArea);
                  m.selectedArea.set(BugArea::browser);
              }),
        entry(QStringLiteral("screenshots"), [](ReportBugViewModel& m) { m.currentStep.set(ReportBugStep::screenshots); }),
        entry(QStringLiteral("description"),
              [](ReportBugViewModel& m) {
                  m.currentStep.set(ReportBugStep::description);
                  m.issueDescription.set(QStringLiteral("The pause screen showed twice for the same tab."));
              }),
        entry(QStringLiteral("uploading"), [](ReportBugViewModel& m) { m.reportState.set(MacBugReportState::Uploading{0.5}); }),
        entry(QStringLiteral("submitted"),
              [](ReportBugViewModel& m) {
                  m.reportState.set(MacBugReportState::Submitted{QStringLiteral("4F2A9"), {}});
              }),
        entry(QStringLiteral("failed"),
              [](ReportBugViewModel& m) {
                  m.reportState.set(MacBugReportState::Error{QStringLiteral("Unknown error (HTTP 503)")});
              }),
    };
}

}  // namespace plumloft
