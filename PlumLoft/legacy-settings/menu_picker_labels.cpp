#include "PlumLoft/legacy-settings/menu_picker_labels.h"

#include <cmath>

namespace plumloft::MenuPickerLabels {
namespace {

QString withUnit(long long value, const QString& unit) {
    return QString::number(value) + QLatin1Char(' ') + unit;
}

}  // namespace

QString customPickerLabel(const std::vector<qint64>& options, size_t row, const QString& unit,
                          const std::optional<QString>& defaultText) {
    if (defaultText && row == 0) {
        return *defaultText;
    }
    if (row + 1 == options.size()) {
        return QStringLiteral("Custom...");
    }
    const qint64 value = row < options.size() ? options[row] : 0;
    if (value == 1 && unit.size() >= 2) {
        return withUnit(1, unit.chopped(1));
    }
    return withUnit(value, unit);
}

QString durationPickerLabel(const std::vector<double>& options, size_t row, const QString& unit,
                            const std::optional<QString>& defaultText) {
    if (defaultText && row == 0) {
        return *defaultText;
    }
    const double value = row < options.size() ? options[row] : 0;
    const auto whole = [](double v) { return static_cast<long long>(std::trunc(v)); };
    if (value == 1 && unit.size() >= 2) {
        return withUnit(1, unit.chopped(1));
    }
    if (unit == QLatin1String("seconds") && value >= 3600) {
        return withUnit(whole(value / 3600), QStringLiteral("hours"));
    }
    if (unit == QLatin1String("seconds") && value >= 120) {
        return withUnit(whole(value / 60), QStringLiteral("minutes"));
    }
    if (unit == QLatin1String("minutes") && value >= 120) {
        return withUnit(whole(value / 60), QStringLiteral("hours"));
    }
    return withUnit(whole(value), unit);
}

}  // namespace plumloft::MenuPickerLabels
