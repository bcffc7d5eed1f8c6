#include "PlumLoft/group-editor/sheet_dismissal.h"

#include "platform/foundation/run_loop.h"

namespace plumloft {

SheetDismissal::SheetDismissal(std::function<void()> handler) : handler_(std::move(handler)) {}

void SheetDismissal::presentationEnded() {
    RunLoop::main().post([this, alive = liveness_.watch()] {
        if (alive.alive()) {
            handler_();
        }
    });
}

}  // namespace plumloft
