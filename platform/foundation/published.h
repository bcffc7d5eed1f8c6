#pragma once

#include <utility>

#include "platform/foundation/signal.h"

namespace plumloft {

// An object whose views rebuild when it announces a change. `objectWillChange` is sent before any of its
// published values changes, as declarative views expect.
class ObservableObject {
public:
    ObservableObject() = default;
    ObservableObject(const ObservableObject&) = delete;
    ObservableObject& operator=(const ObservableObject&) = delete;
    virtual ~ObservableObject() = default;

    Signal<>& objectWillChange() { return objectWillChange_; }
    // For changes that are not a Published value (a container edited in place, say).
    void sendWillChange() { objectWillChange_.send(); }

private:
    Signal<> objectWillChange_;
};

// One published property. Setting it announces the change on the owner first, then hands the new value to
// the property's subscribers, and only then stores it: subscribers see the new value while `get()` still
// returns the old one.
template <typename T>
class Published {
public:
    explicit Published(ObservableObject* owner = nullptr, T initial = T()) : owner_(owner), value_(std::move(initial)) {}
    Published(const Published&) = delete;
    Published& operator=(const Published&) = delete;

    const T& get() const { return value_; }
    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }

    void set(T value) {
        if (owner_) {
            owner_->sendWillChange();
        }
        willChange_.send(value);
        value_ = std::move(value);
    }
    // Sets only when the value differs; returns whether it changed.
    bool setIfChanged(T value) {
        if (value_ == value) {
            return false;
        }
        set(std::move(value));
        return true;
    }
    // Edits the value in place, announcing the change first.
    template <typename F>
    void modify(F&& edit) {
        T copy = value_;
        edit(copy);
        set(std::move(copy));
    }

    // The subscriber receives every new value before it is stored.
    [[nodiscard]] Subscription sink(typename Signal<T>::Slot slot) { return willChange_.connect(std::move(slot)); }

private:
    ObservableObject* owner_;
    T value_;
    Signal<T> willChange_;
};

}  // namespace plumloft
