#include "PlumLoft/legacy-settings/digit_only_formatter.h"

namespace plumloft {

std::optional<qint64> DigitOnlyFormatter::number(const QString& text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

bool DigitOnlyFormatter::isPartialStringValid(const QString& proposed) const {
    if (proposed.isEmpty()) {
        return true;
    }
    for (const QChar c : proposed) {
        if (!c.isNumber()) {
            return false;
        }
    }
    const auto value = number(proposed);
    return value && *value >= range_.first && *value <= range_.second;
}

}  // namespace plumloft
