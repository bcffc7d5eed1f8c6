#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/group-editor/settings_access.h"
#include "PlumLoft/model/blocked_app_info.h"
#include "platform/foundation/liveness.h"

namespace plumloft {

class RizovOdurivGlobalSettings;

// What a new application list changes, matched by bundle identifier (names and paths play no part).
struct AppsDiff {
    // Entries of the old list whose identifier the new one lacks, in the old order.
    std::vector<BlockedAppInfo> removed;
    // Entries of the new list whose identifier the old one lacks, in the new order.
    std::vector<BlockedAppInfo> added;

    bool isEmpty() const { return removed.empty() && added.empty(); }
};
AppsDiff appsDiff(const std::vector<BlockedAppInfo>& before, const std::vector<BlockedAppInfo>& after);

// The apps sheet's own copy of a group's applications: added through the application picker (never twice by
// identifier), removed by identifier, and handed back whole when the sheet closes. It saves nothing and asks
// no lock. Main thread only.
class GroupAppsForm {
public:
    GroupAppsForm(std::vector<BlockedAppInfo> apps, RizovOdurivGlobalSettings& settings, PresentApplicationPicker presentPicker);
    GroupAppsForm(const GroupAppsForm&) = delete;
    GroupAppsForm& operator=(const GroupAppsForm&) = delete;

    const std::vector<BlockedAppInfo>& apps() const { return apps_; }

    // "Add app": marks that a window of the program is in front, then opens the picker.
    void addApp();
    // The picker's answer.
    void appPicked(const std::optional<BlockedAppInfo>& picked);
    // A row's remove button: every entry with that identifier goes.
    void removeApp(const QString& appBundle);
    // What the sheet hands back when it closes (the list as it is, changed or not).
    const std::vector<BlockedAppInfo>& result() const { return apps_; }

private:
    std::vector<BlockedAppInfo> apps_;
    RizovOdurivGlobalSettings& settings_;
    PresentApplicationPicker presentPicker_;
    LivenessToken liveness_;
};

}  // namespace plumloft
