#pragma once

// The bug-report flow's own controls: the two pill buttons, the progress bar, the spinner and the invisible
// keyboard controls of its option lists. Colours and fonts come from the environment's theme.

#include <QString>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "viewkit/binding.h"
#include "viewkit/view.h"

namespace plumloft {

// A 300 × 35 pill of mainThemeForegroundColor (grayColor and 0.7 opacity while disabled). The default button
// answers Return. A disabled button runs nothing, by click or by key.
viewkit::View PrimaryButton(const QString& title, bool disabled, bool isDefault, std::function<void()> action);
// The same pill in grayColor, with an optional symbol before the title; never the default button.
viewkit::View SecondaryButton(const QString& title, std::optional<QString> systemImage, bool disabled,
                              std::function<void()> action);

// An 8-point bar: `trackColor` across the width offered and `progressColor` over `fraction` of it; an unknown
// fraction draws the track alone.
viewkit::View CustomLinearProgress(std::optional<double> fraction, viewkit::Color trackColor, viewkit::Color progressColor);

// A 40-point white ring whose three-quarter arc turns once a second while it is on screen.
viewkit::View WhiteCircularLoader();

// The choice after an arrow key: from no choice (or one not listed) the last option for a step below 1 and the
// first otherwise; else the neighbour `step` away, kept at the ends (no wrap).
template <typename T>
std::optional<T> optionListMove(const std::vector<T>& options, const std::optional<T>& selection, int step) {
    const auto found = selection ? std::find(options.begin(), options.end(), *selection) : options.end();
    if (found == options.end()) {
        if (options.empty()) {
            return std::nullopt;
        }
        return step < 1 ? options.back() : options.front();
    }
    const auto next = (found - options.begin()) + step;
    if (next < 0 || next >= static_cast<std::ptrdiff_t>(options.size())) {
        return selection;
    }
    return options[static_cast<size_t>(next)];
}

// The choice after Space: the first option when there is none, else none.
template <typename T>
std::optional<T> optionListToggle(const std::vector<T>& options, const std::optional<T>& selection) {
    if (selection || options.empty()) {
        return std::nullopt;
    }
    return options.front();
}

// Up, Down and Space without modifiers, run by an invisible, unfocusable group that takes no space.
viewkit::View optionListKeys(std::function<void(int step)> move, std::function<void()> toggle);

// The arrow keys and Space driving a single choice among `options`.
template <typename T>
viewkit::View OptionListKeyboardControls(std::vector<T> options, viewkit::Binding<std::optional<T>> selection) {
    return optionListKeys([options, selection](int step) { selection.set(optionListMove(options, selection.get(), step)); },
                          [options, selection] { selection.set(optionListToggle(options, selection.get())); });
}

}  // namespace plumloft
