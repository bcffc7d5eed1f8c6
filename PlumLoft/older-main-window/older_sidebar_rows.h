#pragma once

// What the older sidebar's rows say and how they colour it, as plain values the sidebar draws.

#include <QString>
#include <optional>
#include <vector>

#include "PlumLoft/model/kivo_status.h"

namespace plumloft {

struct RizovOdurivInstance;

// The group's name, or "Group #" and its position counted from 1 when it has none.
QString olderGroupTitle(const RizovOdurivInstance& group, int position);

// "1 day", "12 days"; nothing below one day.
std::optional<QString> olderStreakText(int days);

struct OlderWeekdayLetter {
    enum class Look { today, active, inactive };
    QString letter;
    Look look = Look::inactive;
};
// One letter per day Sunday first ("S", "M", "T", "W", "T", "F", "S"); today's (`todayWeekday` 1 for Sunday to 7)
// stands out only while the group is active now.
std::vector<OlderWeekdayLetter> olderWeekdayStrip(const std::vector<bool>& daysActive, bool isActiveNow, int todayWeekday);

// One paired Kivo as its sidebar row shows it.
struct OlderKivoRow {
    QString id;
    QString name;
    KivoMacStatus::Case status = KivoMacStatus::Case::noSignal;
    // "Updating position..." while its position is measured, else its position or its status.
    QString subtitle;
};
enum class OlderKivoDot { positive, negative, highlight, gray };
OlderKivoDot olderKivoDot(KivoMacStatus::Case status);
QString olderKivoSubtitle(bool isUpdatingPosition, const std::optional<QString>& positionText, const QString& statusTitle);

}  // namespace plumloft
