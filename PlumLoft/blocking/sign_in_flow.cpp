#include "PlumLoft/blocking/sign_in_flow.h"

#include <atomic>

namespace plumloft {
namespace {

class NoSignInFlow final : public SignInFlow {
public:
    bool isSignInFlowURL(const QString&) const override { return false; }
};

std::atomic<SignInFlow*>& installed() {
    static std::atomic<SignInFlow*> flow{nullptr};
    return flow;
}

}  // namespace

SignInFlow& SignInFlow::shared() {
    static NoSignInFlow none;
    SignInFlow* flow = installed().load();
    return flow ? *flow : none;
}

void SignInFlow::setShared(SignInFlow* flow) {
    installed().store(flow);
}

}  // namespace plumloft
