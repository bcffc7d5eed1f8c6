#pragma once

#include <QtGlobal>

namespace plumloft::ShieldButtonLabels {

// Which two buttons the shield shows; the application turns each label into its localised text.

struct Input {
    bool isBlocked = false;
    bool isTimeLimited = false;
    bool kivoBlocked = false;
    bool kivoInstantOpen = false;
    qint64 cooldownTime = 0;  // seconds left
    bool isInCooldown = false;
    double cooldownUntil = 0;  // not used by the decision
    double opensGoal = 0;
    double todaysOpens = 0;
    qint64 quickUnlockTime = 0;  // seconds; 0 when none
    double unlockTime = 0;       // seconds
    double pauseTime = 0;        // seconds; 0 when none
    bool isUnlockPending = false;
};

struct ButtonLabel {
    enum class Kind {
        lockedSeconds,
        lockedMinutes,
        quickOpenMinutes,
        quickOpenSeconds,
        openForMinutes,
        openInSeconds,
        open,
        close,
        blocked,
        lockedOneMinute,
    };
    Kind kind = Kind::close;
    qint64 number = 0;  // for the kinds that carry one

    static ButtonLabel of(Kind kind, qint64 number = 0) { return {kind, number}; }
    friend bool operator==(const ButtonLabel& a, const ButtonLabel& b);
};

struct Labels {
    ButtonLabel primary;
    ButtonLabel secondary;
    friend bool operator==(const Labels&, const Labels&) = default;
};

Labels labels(const Input& input);
// Seconds as a whole number, truncated towards zero; a value that is not a number gives 0 and values beyond
// the 64-bit range give its nearest end, so a misconfigured duration cannot make the label undefined.
qint64 wholeSeconds(double seconds);

}  // namespace plumloft::ShieldButtonLabels
