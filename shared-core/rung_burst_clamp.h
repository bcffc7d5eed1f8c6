#pragma once

#include <QString>
#include <map>
#include <vector>

#include "platform/foundation/date.h"

namespace plumloft::RungBurstClamp {

// Caps a burst of late screen-time threshold reports at what the elapsed wall-clock time allows, and says
// which minutes to write per rung key, which claims move their kind's level forward and which were cut.

enum class Kind { screentime, whitelist };

struct Claim {
    QString key;
    Kind kind;
    qint64 minutes;
    Date arrivedAt;
};

struct Advance {
    qint64 minutes;
    Date arrivedAt;
    friend bool operator==(const Advance&, const Advance&) = default;
};

struct Clamp {
    QString key;
    Kind kind;
    qint64 claimedMinutes;
    qint64 writtenMinutes;
    qint64 baseMinutes;
    qint64 sinceAnchorMinutes;
    friend bool operator==(const Clamp&, const Clamp&) = default;
};

struct Outcome {
    std::map<QString, qint64> writtenByKey;
    std::map<Kind, std::vector<Advance>> advancesByKind;
    std::vector<Clamp> clamps;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Whole minutes from `from` to `to`, halves away from zero, never negative. Times too far apart for 64 bits
// give the largest count; a time that is not a number gives 0.
qint64 minutesBetween(Date from, Date to);

Outcome clamp(const std::vector<Claim>& claims, const std::map<Kind, qint64>& baseMinutesByKind,
              const std::map<Kind, Date>& anchorByKind, Date defaultAnchor, qint64 slackMinutes);

}  // namespace plumloft::RungBurstClamp
