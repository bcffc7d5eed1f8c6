#pragma once

// The pop-up option pickers of the older pages. Each shows the chosen row of a fixed list and reports a choice as
// the row's index through `selection`; the caller owns the table and turns the index into a value.
//
//   MenuPickerStringView(indexBinding, {"Off", "Fade in", "Fade out"})
//   MenuPickerDoubleView(indexBinding, {0, 60, 300, 3600}, "seconds", QStringLiteral("Never"))
//   MenuPickerCustomView(config, indexBinding, minutesBinding, secondsBinding)

#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

#include "PlumLoft/legacy-settings/menu_picker_custom_model.h"
#include "viewkit/binding.h"
#include "viewkit/view.h"

namespace plumloft {

// Rows shown verbatim; 130 points wide.
viewkit::View MenuPickerStringView(viewkit::Binding<qint64> selection, std::vector<QString> options);

// Durations in `additionalString` units ("seconds" and "minutes" read as minutes or hours where they are long);
// 110 points wide.
viewkit::View MenuPickerDoubleView(viewkit::Binding<qint64> selection, std::vector<double> options,
                                   const QString& additionalString, std::optional<QString> defaultText = std::nullopt);

// Whole numbers whose last row, "Custom...", opens an editor of one number (or two when `customNumber2` is given)
// under the picker; "Submit" writes them when their sum is above 0. `setCustomNumbers`, when given, takes both
// numbers of a two-field Submit at once (one settings-lock request for both). 130 points wide.
viewkit::View MenuPickerCustomView(MenuPickerCustomModel::Config config, viewkit::Binding<qint64> selection,
                                   viewkit::Binding<qint64> customNumber,
                                   std::optional<viewkit::Binding<qint64>> customNumber2 = std::nullopt,
                                   std::function<void(qint64, qint64)> setCustomNumbers = {});

// The same over a model's bindings (a settings section's getters and gated setters).
viewkit::View MenuPickerCustomView(MenuPickerCustomModel::Config config, MenuPickerCustomModel::Bindings bindings);

}  // namespace plumloft
