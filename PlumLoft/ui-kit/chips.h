#pragma once

// The small labelling and choosing pieces of the design: the status chip, the domain chip, the streak badge,
// the small-capitals caption, the segmented choice and the text-field style of the redesigned forms.
//
//   PLStatusChip("Active", DSColor::fgPositive())
//   PLSegmentedChoice<int>({{0, "Daily"}, {1, "Weekly"}}, period.binding())
//   PLFieldStyle(TextField("Name", name.binding()))

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "viewkit/binding.h"
#include "viewkit/view.h"

namespace plumloft {

// A dot and `text` in `color` on a capsule of the same colour at 0.1.
viewkit::View PLStatusChip(const QString& text, const viewkit::Color& color);

// One domain on one line, truncated in the middle, on a bgTertiary chip of radius 6.
viewkit::View PLDomainChip(const QString& domain);

// The flame filled top to bottom from fgFlameTop to fgFlameBottom, `side` square, hidden from accessibility.
viewkit::View PLFlameIcon(double side);

// The flame (a fgFlameTop to fgFlameBottom gradient in the flame's shape, `iconSize` square) and "12d"; one
// accessibility element "12 day streak". Nothing at all below one day.
viewkit::View PLStreak(long long days, double iconSize);

// `text` upper-cased in the caps font, tracked 1.2 points, in `color`.
viewkit::View PLCaps(const QString& text, const viewkit::Color& color);

// One option of a segmented choice: what choosing it stores, and what it shows.
template <typename Value>
struct PLChoice {
    Value value;
    QString title;
};

// The segments by title with the index of the selected one (-1: none); a click calls `choose` with its index,
// also on the selected segment.
viewkit::View PLSegmentedChoiceView(const std::vector<QString>& titles, int selectedIndex, std::function<void(int)> choose);

// Segments sharing the width on a bgTertiary track 40 high; the selected one on bgPrimaryInverse. A value that no
// option has selects none. Clicking writes the option's value (also when it is already chosen).
template <typename Value>
viewkit::View PLSegmentedChoice(std::vector<PLChoice<Value>> options, viewkit::Binding<Value> selection) {
    std::vector<QString> titles;
    int selected = -1;
    const Value current = selection.get();
    for (size_t i = 0; i < options.size(); ++i) {
        titles.push_back(options[i].title);
        if (selected < 0 && options[i].value == current) {
            selected = int(i);
        }
    }
    auto values = std::make_shared<std::vector<PLChoice<Value>>>(std::move(options));
    return PLSegmentedChoiceView(titles, selected, [values, selection](int index) {
        if (index >= 0 && size_t(index) < values->size()) {
            selection.set((*values)[size_t(index)].value);
        }
    });
}

// A text field of the redesigned forms: no bezel, regular 15 in fgPrimary, 14 points in from each side, 40 high,
// on bgPrimary with a bgTertiary outline of radius 12.
viewkit::View PLFieldStyle(viewkit::View textField);

}  // namespace plumloft
