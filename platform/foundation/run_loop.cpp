#include "platform/foundation/run_loop.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace plumloft {
namespace {
std::atomic<RunLoop*> g_main{nullptr};
}  // namespace

void TimerHandle::cancel() {
    if (!token_) {
        return;
    }
    auto token = std::move(token_);
    if (!token->cancelled && !token->finished) {
        token->cancelled = true;
        if (token->onCancel) {
            auto onCancel = std::move(token->onCancel);
            token->onCancel = nullptr;
            onCancel();
        }
    }
}

bool TimerHandle::isActive() const {
    return token_ && !token_->cancelled && !token_->finished;
}

RunLoop& RunLoop::main() {
    RunLoop* loop = g_main.load(std::memory_order_acquire);
    if (!loop) {
        std::fputs("RunLoop::main() used before a main run loop was installed\n", stderr);
        std::abort();
    }
    return *loop;
}

bool RunLoop::hasMain() {
    return g_main.load(std::memory_order_acquire) != nullptr;
}

void RunLoop::setMain(RunLoop* loop) {
    g_main.store(loop, std::memory_order_release);
}

}  // namespace plumloft
