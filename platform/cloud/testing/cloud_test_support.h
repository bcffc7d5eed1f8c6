#pragma once

#include <functional>
#include <optional>

#include "platform/cloud/cloud_error.h"
#include "platform/foundation/manual_run_loop.h"

namespace plumloft::testing {

// Runs the manual loop, and gives worker threads real time, until `done` holds or `seconds` of real time pass.
// Returns whether `done` held.
bool pumpUntil(ManualRunLoop& loop, const std::function<bool()>& done, double seconds = 20);

// Starts an asynchronous call and pumps until its completion ran; an error result stands in for a time-out.
template <typename T>
CloudResult<T> awaitResult(ManualRunLoop& loop, const std::function<void(std::function<void(CloudResult<T>)>)>& start) {
    std::optional<CloudResult<T>> result;
    start([&result](CloudResult<T> value) { result.emplace(std::move(value)); });
    if (!pumpUntil(loop, [&] { return result.has_value(); })) {
        return CloudError{QStringLiteral("Test"), -1, QStringLiteral("timed out")};
    }
    return std::move(*result);
}

}  // namespace plumloft::testing
