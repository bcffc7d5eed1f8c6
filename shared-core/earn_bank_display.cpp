#include "shared-core/earn_bank_display.h"

#include <cmath>

namespace plumloft {

EarnBankDisplay EarnBankDisplay::make(double balance, double cap, bool capEnabled, bool halfSteps, double earnAmount) {
    EarnBankDisplay display;
    display.spendable = balance >= 0 ? balance : 0;
    const double limit = cap >= 0 ? cap : 0;
    if (capEnabled && display.spendable > limit) {
        display.spendable = limit;
    }
    display.increment = halfSteps ? 0.5 : 1.0;
    display.availableUnlocks = std::floor(display.spendable / display.increment) * display.increment;
    display.partialFraction = (display.spendable - display.availableUnlocks) / display.increment;
    display.canEarnPartial = earnAmount < display.increment;
    return display;
}

}  // namespace plumloft
