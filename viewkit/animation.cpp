#include "viewkit/animation.h"

#include <utility>

namespace plumloft::viewkit {

namespace {
Transaction& current() {
    static Transaction transaction;
    return transaction;
}
}  // namespace

const Transaction& currentTransaction() {
    return current();
}

void withTransaction(const Transaction& transaction, const std::function<void()>& body) {
    Transaction saved = std::exchange(current(), transaction);
    body();
    current() = saved;
}

void withAnimation(std::optional<Animation> animation, const std::function<void()>& body) {
    Transaction t;
    t.animation = animation;
    withTransaction(t, body);
}

}  // namespace plumloft::viewkit
