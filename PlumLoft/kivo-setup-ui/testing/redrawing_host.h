#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/published.h"
#include "viewkit/component.h"

namespace plumloft::testing {

// Draws `content` anew whenever `changes` announces a change: a screen whose bindings read plain test fields
// redraws on each write as it would over a real store, when the fields' setters announce through `changes`.
class RedrawingHost : public viewkit::Component {
public:
    RedrawingHost(std::shared_ptr<ObservableObject> changes, std::function<viewkit::View()> content)
        : changes_(this, std::move(changes)), content_(std::move(content)) {}
    viewkit::View body() override { return content_(); }

private:
    viewkit::ObservedObject<ObservableObject> changes_;
    std::function<viewkit::View()> content_;
};

}  // namespace plumloft::testing
