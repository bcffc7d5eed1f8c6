#include "shared-core/rung_burst_clamp.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace plumloft::RungBurstClamp {
namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

qint64 saturatingAdd(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? kMax : kMin;
    }
    return sum;
}

}  // namespace

qint64 minutesBetween(Date from, Date to) {
    const double minutes = std::round(to.timeIntervalSince(from) / 60.0);
    if (std::isnan(minutes) || minutes <= 0) {
        return 0;
    }
    // 2^63 is the first double beyond the range; anything from there up saturates.
    if (minutes >= 9223372036854775808.0) {
        return kMax;
    }
    return static_cast<qint64>(minutes);
}

Outcome clamp(const std::vector<Claim>& claims, const std::map<Kind, qint64>& baseMinutesByKind,
              const std::map<Kind, Date>& anchorByKind, Date defaultAnchor, qint64 slackMinutes) {
    Outcome outcome;
    std::map<Kind, qint64> levels = baseMinutesByKind;
    std::vector<Claim> ordered = claims;
    std::stable_sort(ordered.begin(), ordered.end(), [](const Claim& a, const Claim& b) { return a.minutes < b.minutes; });

    for (const Claim& claim : ordered) {
        const auto level = levels.find(claim.kind);
        const qint64 rawLevel = level == levels.end() ? 0 : level->second;
        const qint64 base = std::max<qint64>(rawLevel, 0);
        qint64 sinceAnchor = 0;
        qint64 allowance = 0;
        if (claim.kind == Kind::whitelist) {
            sinceAnchor = minutesBetween(defaultAnchor, claim.arrivedAt);
            allowance = sinceAnchor;
        } else {
            Date anchor = defaultAnchor;
            if (rawLevel > 0) {
                if (const auto stored = anchorByKind.find(Kind::screentime); stored != anchorByKind.end()) {
                    anchor = stored->second;
                }
            }
            sinceAnchor = minutesBetween(anchor, claim.arrivedAt);
            // A negative slack may shrink the allowance but never below nothing.
            allowance = std::max<qint64>(saturatingAdd(saturatingAdd(base, sinceAnchor), slackMinutes), 0);
        }
        const qint64 written = std::min(allowance, claim.minutes);
        if (allowance < claim.minutes) {
            outcome.clamps.push_back({claim.key, claim.kind, claim.minutes, written, base, sinceAnchor});
        }
        outcome.writtenByKey[claim.key] = written;
        const bool advances = level == levels.end() ? written > 0 : written > level->second;
        if (advances) {
            outcome.advancesByKind[claim.kind].push_back({written, claim.arrivedAt});
            levels[claim.kind] = written;
        }
    }
    return outcome;
}

}  // namespace plumloft::RungBurstClamp
