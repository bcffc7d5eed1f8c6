#pragma once

#include <QtGlobal>
#include <optional>
#include <vector>

#include "platform/foundation/calendar.h"
#include "platform/foundation/date.h"

namespace plumloft {

// One pause that was shown.
struct DailyPauseInstanceSample {
    Date date;
    bool didContinue = false;  // the user went on into the app: an open
    bool quickCheckAttempted = false;
    bool quickCheckSuccess = false;
};

// A day's continued opens and quick checks.
struct DailyPauseStats {
    std::vector<qint64> pickupBreakdown;  // per counted open: 2 after a successful quick check, else 1
    qint64 metTimeGoal = 0;
    qint64 attemptedTimeGoal = 0;
    qint64 opensCount = 0;

    // Sums the samples of the calendar day containing `day`. With `slotCount` the breakdown has exactly that
    // many entries (unwritten ones 0); a negative count is taken as 0.
    static DailyPauseStats make(const std::vector<DailyPauseInstanceSample>& samples, Date day, const Calendar& calendar,
                                std::optional<qint64> slotCount = std::nullopt);
    friend bool operator==(const DailyPauseStats&, const DailyPauseStats&) = default;
};

}  // namespace plumloft
