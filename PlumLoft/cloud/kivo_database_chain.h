#pragma once

#include <functional>
#include <utility>

#include "platform/cloud/cloud_error.h"
#include "platform/foundation/clock.h"

// The plumbing of the database service's call chains: each step continues only on success and hands the first
// error to the operation's completion.
namespace plumloft::kivochain {

template <typename T>
using Completion = std::function<void(CloudResult<T>)>;

// A completion that may be called without checking it was given.
template <typename T>
Completion<T> orIgnore(Completion<T> completion) {
    if (completion) {
        return completion;
    }
    return [](CloudResult<T>) {};
}

// A database callback that passes an error on to `completion` and a value on to `next`.
template <typename T, typename U, typename Next>
std::function<void(CloudResult<T>)> onSuccess(Completion<U> completion, Next next) {
    return [completion = std::move(completion), next = std::move(next)](CloudResult<T> result) mutable {
        if (!result.ok()) {
            completion(result.error());
            return;
        }
        next(std::move(result).value());
    };
}

// The operation's now: whole seconds since 1970 of the injected clock.
qint64 nowSeconds();

}  // namespace plumloft::kivochain
