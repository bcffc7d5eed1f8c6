#pragma once

#include <QString>

namespace plumloft {

// Which addresses belong to the account sign-in flow, which is never paused or blocked. The accounts subsystem
// implements it with its loopback callback and its sign-in hosts; until it is installed no address does.
// Asked by the website decision on any thread.
class SignInFlow {
public:
    virtual ~SignInFlow() = default;

    virtual bool isSignInFlowURL(const QString& address) const = 0;

    static SignInFlow& shared();
    // Not owned; nullptr restores the empty default.
    static void setShared(SignInFlow* flow);
};

}  // namespace plumloft
