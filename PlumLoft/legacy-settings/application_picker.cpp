#include "PlumLoft/legacy-settings/application_picker.h"

#include <QFileInfo>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

struct PickerPresenter {
    Workspace* workspace = nullptr;
    std::function<void(std::shared_ptr<ApplicationPickerModel>)> present;
};

PickerPresenter& presenter() {
    static PickerPresenter installed;
    return installed;
}

}  // namespace

ApplicationPickerModel::ApplicationPickerModel(Workspace& workspace, Completion completion)
    : workspace_(workspace), completion_(std::move(completion)), applications_(workspace.installedApplications()) {}

ApplicationPickerModel::~ApplicationPickerModel() {
    finish(std::nullopt);
}

std::vector<InstalledApplication> ApplicationPickerModel::matches() const {
    const QString wanted = query.trimmed();
    if (wanted.isEmpty()) {
        return applications_;
    }
    std::vector<InstalledApplication> found;
    for (const InstalledApplication& application : applications_) {
        if (application.localizedName.contains(wanted, Qt::CaseInsensitive) ||
            application.bundleIdentifier.contains(wanted, Qt::CaseInsensitive)) {
            found.push_back(application);
        }
    }
    return found;
}

std::optional<BlockedAppInfo> ApplicationPickerModel::entry(const InstalledApplication& application) {
    if (application.bundleIdentifier.isEmpty()) {
        return std::nullopt;
    }
    const QString name =
        application.localizedName.isEmpty() ? QFileInfo(application.location).completeBaseName() : application.localizedName;
    return BlockedAppInfo::make(application.location, name, application.bundleIdentifier);
}

void ApplicationPickerModel::choose(const InstalledApplication& application) {
    finish(entry(application));
}

void ApplicationPickerModel::chooseDesktopFile(const QString& path) {
    const auto application = workspace_.installedApplicationAt(path);
    finish(application ? entry(*application) : std::nullopt);
}

void ApplicationPickerModel::cancel() {
    finish(std::nullopt);
}

void ApplicationPickerModel::finish(std::optional<BlockedAppInfo> result) {
    if (!completion_) {
        return;
    }
    auto completion = std::move(completion_);
    completion_ = nullptr;
    RunLoop::main().post([completion = std::move(completion), result = std::move(result)] { completion(result); });
}

void presentApplicationPicker(ApplicationPickerModel::Completion completion) {
    const PickerPresenter& installed = presenter();
    if (!installed.workspace || !installed.present) {
        log(LogCategory::GRPS, QStringLiteral("No application picker in this run"));
        RunLoop::main().post([completion = std::move(completion)] { completion(std::nullopt); });
        return;
    }
    installed.present(std::make_shared<ApplicationPickerModel>(*installed.workspace, std::move(completion)));
}

void setApplicationPickerPresenter(Workspace* workspace, std::function<void(std::shared_ptr<ApplicationPickerModel>)> present) {
    presenter() = {workspace, workspace ? std::move(present) : nullptr};
}

}  // namespace plumloft
