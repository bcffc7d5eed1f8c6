#include "PlumLoft/group-editor/settings_access.h"

#include "PlumLoft/settings-lock/password_gate_manager.h"

namespace plumloft {

RequestAccess requestAccessThrough(PasswordGateManager& gate) {
    return [&gate](std::function<void()> action) { gate.requestAccess(std::move(action)); };
}

}  // namespace plumloft
