#include "PlumLoft/legacy-settings/application_picker.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <algorithm>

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
    : workspace_(workspace), completion_(std::move(completion)), applications_(workspace.installedApplications()) {
    const auto listed = [this](const QString& bundleId) {
        return std::any_of(applications_.begin(), applications_.end(),
                           [&](const InstalledApplication& application) { return application.bundleIdentifier == bundleId; });
    };
    std::vector<InstalledApplication> open;
    for (const RunningApplication& running : workspace.runningApplications()) {
        // PlumLoft's own windows are no application to limit.
        if (running.bundleIdentifier.isEmpty() || running.processIdentifier == QCoreApplication::applicationPid() ||
            listed(running.bundleIdentifier) || listedByWindow_.count(running.bundleIdentifier)) {
            continue;
        }
        open.push_back({running.bundleIdentifier, running.localizedName,
                        running.bundleLocation.value_or(running.executableLocation.value_or(QString())), QString()});
        listedByWindow_.insert(running.bundleIdentifier);
    }
    std::stable_sort(open.begin(), open.end(), [](const InstalledApplication& a, const InstalledApplication& b) {
        return QString::localeAwareCompare(a.localizedName, b.localizedName) < 0;
    });
    applications_.insert(applications_.end(), open.begin(), open.end());
}

bool ApplicationPickerModel::isListedByItsWindow(const InstalledApplication& application) const {
    return listedByWindow_.count(application.bundleIdentifier) > 0;
}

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

std::optional<QString> ApplicationPickerModel::chooseFile(const QString& path) {
    if (const auto application = workspace_.installedApplicationAt(path)) {
        if (auto chosen = entry(*application)) {
            finish(std::move(chosen));
            return std::nullopt;
        }
    }
    const QFileInfo file(path);
    if (file.isFile() && file.isExecutable() && !path.endsWith(QLatin1String(".desktop"))) {
        return QStringLiteral(
                   "\u201C%1\u201D has no desktop entry and no window open. PlumLoft knows such a program by its "
                   "window: open it, then choose it in the list.")
            .arg(file.fileName());
    }
    return QStringLiteral(
               "\u201C%1\u201D is not an application: choose an application\u2019s desktop entry (.desktop) or "
               "its program.")
        .arg(file.fileName());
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
