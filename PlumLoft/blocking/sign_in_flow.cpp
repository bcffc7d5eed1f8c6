#include "PlumLoft/blocking/sign_in_flow.h"

#include <atomic>

namespace plumloft {
namespace {

class NoSignInFlow final : public SignInFlow {
public:
    bool isSignInFlowURL(const QString&) const override { return false; }
};

std::atomic<SignInFlow*>& installedFlow() {
    static std::atomic<SignInFlow*> flow{nullptr};
    return flow;
}

}  // namespace

SignInFlow& SignInFlow::shared() {
    static NoSignInFlow none;
    SignInFlow* flow = installedFlow().load();
    return flow ? *flow : none;
}

void SignInFlow::setShared(SignInFlow* flow) {
    installedFlow().store(flow);
}

}  // namespace plumloft
