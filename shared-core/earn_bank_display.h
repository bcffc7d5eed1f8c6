#pragma once

namespace plumloft {

// The figures of the earned-unlocks bank as the screens show them.
struct EarnBankDisplay {
    double spendable = 0;         // the balance that may be spent now
    double increment = 1;         // unlocks are spent in halves or wholes
    double availableUnlocks = 0;  // spendable rounded down to whole increments
    double partialFraction = 0;   // the share of the next increment already banked, 0 up to 1
    bool canEarnPartial = false;  // the earn amount is less than one increment

    static EarnBankDisplay make(double balance, double cap, bool capEnabled, bool halfSteps, double earnAmount);
    friend bool operator==(const EarnBankDisplay&, const EarnBankDisplay&) = default;
};

}  // namespace plumloft
