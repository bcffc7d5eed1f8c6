#include "viewkit/component.h"

#include <QtGlobal>

#include "platform/foundation/run_loop.h"
#include "viewkit/view_node.h"

namespace plumloft::viewkit {

namespace internal {
void notifyStateChange(const std::shared_ptr<ComponentLink>& link) {
    if (link && link->host && link->component) {
        link->host->componentNeedsRebuild(link->component);
    }
}
}  // namespace internal

void reportMissingEnvironmentObject(const char* typeName) {
    // A view read an object no ancestor provided: a programming error that would otherwise dereference null.
    qFatal("viewkit: no environment object of type %s; add .environmentObject(...) to an ancestor", typeName);
}

View MakeComponent(internal::ComponentRecipe recipe) {
    auto n = std::make_shared<ComponentNode>();
    n->recipe = std::move(recipe);
    return View(n);
}

struct TaskContext::State {
    bool cancelled = false;
    std::vector<std::function<void()>> cancelHandlers;
    std::vector<TimerHandle> timers;
};

TaskContext::TaskContext() : state_(std::make_shared<State>()) {}
bool TaskContext::isCancelled() const {
    return state_->cancelled;
}
TaskContext::~TaskContext() {
    cancel();
}

void TaskContext::sleep(TimeInterval seconds, std::function<void()> then) {
    if (state_->cancelled) {
        return;
    }
    std::weak_ptr<State> weak = state_;
    state_->timers.push_back(RunLoop::main().scheduleOnce(seconds, [weak, then = std::move(then)] {
        auto state = weak.lock();
        if (state && !state->cancelled) {
            then();
        }
    }));
}

std::function<void()> TaskContext::guard(std::function<void()> completion) const {
    std::weak_ptr<State> weak = state_;
    return [weak, completion = std::move(completion)] {
        auto state = weak.lock();
        if (state && !state->cancelled) {
            completion();
        }
    };
}

void TaskContext::onCancel(std::function<void()> handler) {
    if (state_->cancelled) {
        handler();
        return;
    }
    state_->cancelHandlers.push_back(std::move(handler));
}

void TaskContext::cancel() {
    if (state_->cancelled) {
        return;
    }
    state_->cancelled = true;
    state_->timers.clear();
    auto handlers = std::move(state_->cancelHandlers);
    for (auto& h : handlers) {
        h();
    }
}

}  // namespace plumloft::viewkit
