#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/liveness.h"

namespace plumloft {

// The end of a sheet's presentation, seen from the model that owns the sheet's state: each time a shown sheet
// goes away (closed, or replaced by another one) the handler runs once, in a later turn of the main loop, after
// the view has dropped the sheet. A step that the sheet's result asks for (and the lock prompt it may raise)
// thus meets the page, not the sheet. Nothing runs after the owner is gone.
class SheetDismissal {
public:
    explicit SheetDismissal(std::function<void()> handler);
    SheetDismissal(const SheetDismissal&) = delete;
    SheetDismissal& operator=(const SheetDismissal&) = delete;

    // Call when a presentation ends; schedules one run of the handler.
    void presentationEnded();

private:
    std::function<void()> handler_;
    LivenessToken liveness_;
};

}  // namespace plumloft
