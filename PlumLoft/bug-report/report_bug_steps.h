#pragma once

// The five steps of the bug-report flow, each in its titled card. They edit the report through bindings and tell
// the flow when the user goes on; the flow (ReportBugView) decides what going on means.

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "PlumLoft/bug-report/report_bug_view_model.h"
#include "viewkit/binding.h"
#include "viewkit/view.h"

namespace plumloft {

// "When did this happen?": one row per timing, the reproduce hint while "I can reproduce it" is chosen, and a
// Continue that waits for a choice.
viewkit::View WhenDidThisHappenView(viewkit::Binding<std::optional<BugTiming>> selectedTiming, std::function<void()> onContinue);

// "Your email": the address field (Return goes on when the address is valid) and Continue. The text is kept as typed.
viewkit::View ReportBugEmailView(viewkit::Binding<QString> email, std::function<void()> onContinue);

// "What area is affected?": one row per area and a Continue that waits for a choice.
viewkit::View ReportBugAreaView(viewkit::Binding<std::optional<BugArea>> selectedArea, std::function<void()> onContinue);

// "Add screenshots (optional)": image files from the open panel or dropped on the area, shown as removable
// thumbnails; Continue is always available.
viewkit::View ReportBugScreenshotsView(viewkit::Binding<std::vector<QString>> screenshots, std::function<void()> onContinue);

// "What happened?": the description editor, Submit Report (or Return without Shift) once it holds more than blanks,
// and the privacy notice. Submits at most once while on screen.
viewkit::View ReportBugDescriptionView(viewkit::Binding<QString> description, std::function<void()> onSubmit);

}  // namespace plumloft
