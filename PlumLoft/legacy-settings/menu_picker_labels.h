#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace plumloft {

// The row texts of the classic option pickers.
namespace MenuPickerLabels {

// A menu of whole numbers whose last row is "Custom...": row 0 may carry its own text ("Staying aware."), a
// value of 1 drops the unit's plural "s" ("1 minute"), others read "5 minutes".
QString customPickerLabel(const std::vector<qint64>& options, size_t row, const QString& unit,
                          const std::optional<QString>& defaultText);
// A menu of durations in seconds or minutes: seconds from 120 read as whole minutes and from 3600 as whole hours
// ("1 hours" up to 7199 s), minutes from 120 as whole hours; any other unit as it is.
QString durationPickerLabel(const std::vector<double>& options, size_t row, const QString& unit,
                            const std::optional<QString>& defaultText);

}  // namespace MenuPickerLabels
}  // namespace plumloft
