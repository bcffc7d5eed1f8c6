#pragma once

#include <memory>

namespace plumloft {

// A shared pointer to an object that someone else owns and that outlives every holder of the pointer: for interfaces
// that take shared ownership (view environments, observed objects) of long-lived objects. It keeps nothing alive.
template <typename T>
std::shared_ptr<T> unownedShared(T& object) {
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

}  // namespace plumloft
