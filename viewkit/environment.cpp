#include "viewkit/environment.h"

#include "platform/foundation/published.h"

namespace plumloft::viewkit {

DismissAction::DismissAction() {
    static const auto none = std::make_shared<const std::function<void()>>();
    action_ = none;
}

EnvironmentValues::EnvironmentValues() = default;

bool EnvironmentValues::operator==(const EnvironmentValues& o) const {
    if (!(font == o.font && foregroundStyle == o.foregroundStyle && isEnabled == o.isEnabled && lineLimit == o.lineLimit &&
          truncationMode == o.truncationMode && multilineTextAlignment == o.multilineTextAlignment &&
          minimumScaleFactor == o.minimumScaleFactor && tracking == o.tracking && lineSpacing == o.lineSpacing &&
          monospacedDigit == o.monospacedDigit && labelsHidden == o.labelsHidden && controlSize == o.controlSize &&
          colorScheme == o.colorScheme && buttonStyle == o.buttonStyle && toggleStyle == o.toggleStyle &&
          pickerStyle == o.pickerStyle && textFieldStyle == o.textFieldStyle && progressViewStyle == o.progressViewStyle &&
          dismiss == o.dismiss && isPresented == o.isPresented && locale == o.locale && objects_ == o.objects_ &&
          values_.size() == o.values_.size())) {
        return false;
    }
    for (size_t i = 0; i < values_.size(); ++i) {
        const Entry& a = values_[i];
        const Entry& b = o.values_[i];
        if (a.type != b.type) {
            return false;
        }
        if (a.value != b.value && !(a.equal && a.equal(a.value.get(), b.value.get()))) {
            return false;
        }
    }
    return true;
}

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
        if (entry.type == type) {
            return entry.value.get();
        }
    }
    return nullptr;
}

void EnvironmentValues::put(std::type_index type, std::shared_ptr<const void> value, Equality equal) {
    for (auto& entry : values_) {
        if (entry.type == type) {
            entry.value = std::move(value);
            entry.equal = equal;
            return;
        }
    }
    values_.push_back({type, std::move(value), equal});
}

}  // namespace plumloft::viewkit
