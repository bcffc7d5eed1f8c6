#pragma once

#include "PlumLoft/main-window/shell_gate_presenter.h"

namespace plumloft::testing {

// The main window as a test arranges it for its gate presenter: by default shown, key, active, the prompt in front.
struct FakeGateWindow final : ShellGateWindow {
    bool present = true;
    bool key = true;
    bool active = true;
    bool promptKey = true;
    bool exists() const override { return present; }
    bool holdsKeyWindow() const override { return key; }
    bool isApplicationActive() const override { return active; }
    bool isPromptKey() const override { return promptKey; }
};

}  // namespace plumloft::testing
