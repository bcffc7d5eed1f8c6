#include "PlumLoft/group-editor/group_apps_form.h"

#include <algorithm>

#include "PlumLoft/model/rizov_oduriv_global_settings.h"

namespace plumloft {
namespace {

bool listsBundle(const std::vector<BlockedAppInfo>& apps, const QString& appBundle) {
    return std::any_of(apps.begin(), apps.end(), [&](const BlockedAppInfo& app) { return app.appBundle == appBundle; });
}

}  // namespace

AppsDiff appsDiff(const std::vector<BlockedAppInfo>& before, const std::vector<BlockedAppInfo>& after) {
    AppsDiff diff;
    for (const BlockedAppInfo& app : before) {
        if (!listsBundle(after, app.appBundle)) {
            diff.removed.push_back(app);
        }
    }
    for (const BlockedAppInfo& app : after) {
        if (!listsBundle(before, app.appBundle)) {
            diff.added.push_back(app);
        }
    }
    return diff;
}

GroupAppsForm::GroupAppsForm(std::vector<BlockedAppInfo> apps, RizovOdurivGlobalSettings& settings,
                             PresentApplicationPicker presentPicker)
    : apps_(std::move(apps)), settings_(settings), presentPicker_(std::move(presentPicker)) {}

void GroupAppsForm::addApp() {
    settings_.processingOnSubWindow.set(true);
    // The settings outlive the sheet: a sheet closed while the picker was up still has the flag cleared.
    presentPicker_([this, settings = &settings_, alive = liveness_.watch()](const std::optional<BlockedAppInfo>& picked) {
        if (alive.alive()) {
            appPicked(picked);
        } else {
            settings->clearSubWindowFlagSoon();
        }
    });
}

void GroupAppsForm::appPicked(const std::optional<BlockedAppInfo>& picked) {
    settings_.clearSubWindowFlagSoon();
    if (!picked || listsBundle(apps_, picked->appBundle)) {
        return;
    }
    apps_.push_back(*picked);
}

void GroupAppsForm::removeApp(const QString& appBundle) {
    std::erase_if(apps_, [&](const BlockedAppInfo& app) { return app.appBundle == appBundle; });
}

}  // namespace plumloft
