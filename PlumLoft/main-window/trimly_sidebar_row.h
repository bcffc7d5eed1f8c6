#pragma once

#include <memory>

#include "viewkit/component.h"

namespace plumloft {

class TrimlyExtensionStatus;
class Workspace;

// The companion extension's sidebar row: "Trimly" with "Add to Chrome", opening its store page, while no browser
// holds it; nothing once one does.
class TrimlySidebarRow final : public viewkit::Component {
public:
    TrimlySidebarRow(std::shared_ptr<TrimlyExtensionStatus> status, Workspace* workspace);
    viewkit::View body() override;

private:
    viewkit::ObservedObject<TrimlyExtensionStatus> status_;
    Workspace* workspace_;
};

}  // namespace plumloft
