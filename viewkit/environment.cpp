#include "viewkit/environment.h"

#include "platform/foundation/published.h"

namespace plumloft::viewkit {

EnvironmentValues::EnvironmentValues() = default;

void EnvironmentValues::setObject(std::type_index type, std::shared_ptr<ObservableObject> object) {
    for (auto& entry : objects_) {
        if (entry.first == type) {
            entry.second = std::move(object);
            return;
        }
    }
    objects_.emplace_back(type, std::move(object));
}

std::shared_ptr<ObservableObject> EnvironmentValues::findObject(std::type_index type) const {
    for (const auto& entry : objects_) {
        if (entry.first == type) {
            return entry.second;
        }
    }
    return nullptr;
}

const void* EnvironmentValues::find(std::type_index type) const {
    for (const auto& entry : values_) {
        if (entry.first == type) {
            return entry.second.get();
        }
    }
    return nullptr;
}

void EnvironmentValues::put(std::type_index type, std::shared_ptr<const void> value) {
    for (auto& entry : values_) {
        if (entry.first == type) {
            entry.second = std::move(value);
            return;
        }
    }
    values_.emplace_back(type, std::move(value));
}

}  // namespace plumloft::viewkit
