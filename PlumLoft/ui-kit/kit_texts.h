#pragma once

// The texts the kit's components show, as plain functions so that screens and tests share them.

#include <QString>
#include <QStringList>

namespace plumloft {

// "m:ss" under an hour, "h:mm:ss" from an hour on (hours not limited to 24); a negative count reads 0:00.
QString formatCountdown(long long seconds);

// The option at `selection`, or empty text when the index is outside the list.
QString menuPickerCurrentText(const QStringList& options, long long selection);

// The streak badge: shown from one day on; its count reads "12d" and, to accessibility, "12 day streak".
bool showsStreak(long long days);
QString streakCountText(long long days);
QString streakAccessibilityLabel(long long days);

// A small-capitals caption shows its text upper-cased.
QString capsText(const QString& text);

}  // namespace plumloft
