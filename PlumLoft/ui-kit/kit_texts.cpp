#include "PlumLoft/ui-kit/kit_texts.h"

#include <algorithm>

namespace plumloft {

QString formatCountdown(long long seconds) {
    seconds = std::max(0LL, seconds);
    const long long hours = seconds / 3600;
    const long long minutes = seconds % 3600 / 60;
    const long long rest = seconds % 60;
    const QLatin1Char zero('0');
    if (hours == 0) {
        return QStringLiteral("%1:%2").arg(minutes).arg(rest, 2, 10, zero);
    }
    return QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, zero).arg(rest, 2, 10, zero);
}

QString menuPickerCurrentText(const QStringList& options, long long selection) {
    return selection >= 0 && selection < options.size() ? options[static_cast<qsizetype>(selection)] : QString();
}

bool showsStreak(long long days) {
    return days >= 1;
}

QString streakCountText(long long days) {
    return QString::number(days) + QLatin1Char('d');
}

QString streakAccessibilityLabel(long long days) {
    return QString::number(days) + QStringLiteral(" day streak");
}

QString capsText(const QString& text) {
    return text.toUpper();
}

}  // namespace plumloft
