#pragma once

#include <QImage>
#include <functional>
#include <optional>
#include <vector>

#include "PlumLoft/group-editor/settings_access.h"
#include "PlumLoft/model/blocked_app_info.h"
#include "viewkit/component.h"

namespace plumloft {

class GroupAppsForm;
class RizovOdurivGlobalSettings;

// The icon of an application of a group, when one can be found.
using AppIconLookup = std::function<std::optional<QImage>(const BlockedAppInfo& app)>;

// The apps sheet: the group's applications with a remove button each, and "Add app", which opens the
// application picker. It edits its own copy, tells `onChange` of each change, and hands the whole list back when
// its header closes it.
class GroupAppsSheet : public viewkit::Component {
public:
    GroupAppsSheet(std::vector<BlockedAppInfo> apps, RizovOdurivGlobalSettings* settings, PresentApplicationPicker presentPicker,
                   AppIconLookup iconOf, std::function<void(std::vector<BlockedAppInfo>)> onClose,
                   std::function<void(std::vector<BlockedAppInfo>)> onChange = {});
    ~GroupAppsSheet() override;
    viewkit::View body() override;

private:
    viewkit::View row(const BlockedAppInfo& app, bool first);

    // Bumped after each change of the form, to redraw.
    viewkit::State<int> revision_{this, 0};
    // Run after each change of the form: redraws and tells the owner. Made before the form, whose picker calls it.
    viewkit::Retained<std::shared_ptr<std::function<void()>>> changed_{std::make_shared<std::function<void()>>()};
    // The form, made once with the first inputs.
    viewkit::Retained<std::shared_ptr<GroupAppsForm>> form_;
    AppIconLookup iconOf_;
    std::function<void(std::vector<BlockedAppInfo>)> onClose_;
    std::function<void(std::vector<BlockedAppInfo>)> onChange_;
};

}  // namespace plumloft
