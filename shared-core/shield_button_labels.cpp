#include "shared-core/shield_button_labels.h"

#include <cmath>
#include <limits>

namespace plumloft::ShieldButtonLabels {
namespace {

using Kind = ButtonLabel::Kind;

bool carriesNumber(Kind kind) {
    return kind != Kind::open && kind != Kind::close && kind != Kind::blocked && kind != Kind::lockedOneMinute;
}

Labels withClose(ButtonLabel primary) {
    return {primary, ButtonLabel::of(Kind::close)};
}

}  // namespace

bool operator==(const ButtonLabel& a, const ButtonLabel& b) {
    return a.kind == b.kind && (!carriesNumber(a.kind) || a.number == b.number);
}

qint64 wholeSeconds(double seconds) {
    if (std::isnan(seconds)) {
        return 0;
    }
    const double truncated = std::trunc(seconds);
    if (truncated >= 9223372036854775808.0) {
        return std::numeric_limits<qint64>::max();
    }
    if (truncated < -9223372036854775808.0) {
        return std::numeric_limits<qint64>::min();
    }
    return static_cast<qint64>(truncated);
}

Labels labels(const Input& input) {
    if (input.kivoInstantOpen) {
        return withClose(ButtonLabel::of(Kind::open));
    }
    if (input.isBlocked || input.isTimeLimited || input.kivoBlocked) {
        return withClose(ButtonLabel::of(Kind::blocked));
    }
    if (input.isUnlockPending) {
        return withClose(input.pauseTime == 0 ? ButtonLabel::of(Kind::open)
                                              : ButtonLabel::of(Kind::openInSeconds, wholeSeconds(input.pauseTime)));
    }
    if (input.isInCooldown && input.cooldownTime > 0) {
        if (input.cooldownTime < 60) {
            return withClose(ButtonLabel::of(Kind::lockedSeconds, input.cooldownTime));
        }
        if (input.cooldownTime < 120) {
            return withClose(ButtonLabel::of(Kind::lockedOneMinute));
        }
        return withClose(ButtonLabel::of(Kind::lockedMinutes, input.cooldownTime / 60));
    }
    if (input.opensGoal - input.todaysOpens == 0.5) {
        if (input.unlockTime >= 60) {
            return withClose(ButtonLabel::of(Kind::quickOpenMinutes, wholeSeconds(input.unlockTime / 60)));
        }
        return withClose(ButtonLabel::of(Kind::quickOpenSeconds, wholeSeconds(input.unlockTime)));
    }
    if (input.quickUnlockTime > 0) {
        return {ButtonLabel::of(Kind::openForMinutes, wholeSeconds(input.unlockTime / 60)),
                ButtonLabel::of(Kind::openForMinutes, input.quickUnlockTime / 60)};
    }
    if (input.pauseTime == 0) {
        return withClose(ButtonLabel::of(Kind::open));
    }
    return withClose(ButtonLabel::of(Kind::openInSeconds, wholeSeconds(input.pauseTime)));
}

}  // namespace plumloft::ShieldButtonLabels
