#pragma once

// The second half of the websites pages' controls: the number field, the weekday picker, the sheet header, the
// wrapping chip line and the shake of a refused tap.
//
//   WebsitesNumberField("Custom", opens.binding(), 1, 998, "opens")
//   WebsitesDayPicker(days.binding(), 36)
//   WebsitesSheetHeader("Lock settings", onDone)
//   WebsitesFlow(8, 8, false, chips)
//   websitesShake(tile, refusalShake)     // offset 6 × sin(6π × value): still at whole numbers

#include <QString>
#include <functional>

#include "shared-core/day_flags.h"
#include "viewkit/binding.h"
#include "viewkit/view.h"

namespace plumloft {

// `label`, then an 80-point field (digits only, at most six, placeholder `unit`) and `unit`. The bound value takes
// each typed number clamped into [`lowerBound`, `upperBound`]; the field shows the value again on Return and when
// it loses the focus, so it may show a number outside the range while the user types.
viewkit::View WebsitesNumberField(const QString& label, viewkit::Binding<int> value, int lowerBound, int upperBound,
                                  const QString& unit);

// Seven round day buttons `size` across, Sunday first ("Su", "M", … "Sa" in every language), selected ones in
// fgPrimary on bgAccent; a click adds or removes the day, never leaving the set empty.
viewkit::View WebsitesDayPicker(viewkit::Binding<DayFlags> selected, double size);

// A bar 52 high: `title` centred, a close button (also Escape) at the trailing end calling `onClose`.
viewkit::View WebsitesSheetHeader(const QString& title, std::function<void()> onClose);

// Children left to right, `spacing` apart, wrapping onto lines `lineSpacing` apart, each line centred when asked.
viewkit::View WebsitesFlow(double spacing, double lineSpacing, bool centered, viewkit::Views children);

// Shakes `content` sideways by 6 × sin(6π × `counter`) points without changing its size: callers add 1 for each
// refused tap inside an animation (ease-in-out 0.4 s), and the view swings three times and comes back to rest.
viewkit::View websitesShake(viewkit::View content, double counter);

}  // namespace plumloft
