#pragma once

#include <QString>
#include <utility>
#include <variant>

namespace plumloft {

// A failure of a cloud service: the service's domain, its code and a text a user can read. A transaction body
// may fail with an error of its own domain, which reaches the caller unchanged.
struct CloudError {
    QString domain;
    int code = 0;
    QString description;

    bool operator==(const CloudError&) const = default;
};

// A value or the error that stands in for it.
template <typename T>
class CloudResult {
public:
    CloudResult(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    CloudResult(CloudError error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const& { return std::get<0>(state_); }
    T& value() & { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const T* operator->() const { return &std::get<0>(state_); }
    const T& operator*() const& { return std::get<0>(state_); }
    const CloudError& error() const { return std::get<1>(state_); }

private:
    std::variant<T, CloudError> state_;
};

// Success without a value.
using CloudStatus = CloudResult<std::monostate>;
inline CloudStatus cloudSuccess() {
    return std::monostate{};
}

}  // namespace plumloft
