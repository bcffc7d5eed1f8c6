#include "PlumLoft/legacy-settings/menu_picker_labels.h"

#include <cmath>

namespace plumloft::MenuPickerLabels {
namespace {

QString withUnit(long long value, const QString& unit) {
    return QString::number(value) + QLatin1Char(' ') + unit;
}

// Whole hours of a longer duration: an hour and a half is still "1 hour", not "1 hours".
QString hoursLabel(long long hours) {
    return hours == 1 ? QStringLiteral("1 hour") : withUnit(hours, QStringLiteral("hours"));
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
        return hoursLabel(whole(value / 3600));
    }
    if (unit == QLatin1String("seconds") && value >= 120) {
        return withUnit(whole(value / 60), QStringLiteral("minutes"));
    }
    if (unit == QLatin1String("minutes") && value >= 120) {
        return hoursLabel(whole(value / 60));
    }
    return withUnit(whole(value), unit);
}

}  // namespace plumloft::MenuPickerLabels
