#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "viewkit/view.h"

namespace plumloft {

class ReportBugViewModel;

// The percentage under the upload bar: the whole part of `progress` × 100 and a percent sign.
QString uploadPercentText(double progress);

// The bug-report flow over `model`, which its owner keeps (a half-filled report outlives the view): the current step
// while editing, then the uploading, submitted or failed page as the model's report state says. `submit` starts the
// submission of the model's report; the description step calls it once.
viewkit::View ReportBugView(std::shared_ptr<ReportBugViewModel> model, std::function<void()> submit);

// Makes the bug-report flow over a new model at each call, for a sheet whose report is its own and must not meet
// one begun or sent elsewhere; `submit` sends the report of the model it is handed.
std::function<viewkit::View()> freshReportBugFlow(std::function<void(std::shared_ptr<ReportBugViewModel>)> submit);

}  // namespace plumloft
