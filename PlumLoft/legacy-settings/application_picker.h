#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/model/blocked_app_info.h"
#include "platform/workspace/workspace.h"

namespace plumloft {

// The one application chooser of the system, over the installed applications' desktop entries: a searchable
// list, and a desktop file chosen by its path for an application the list does not show. It answers its
// completion exactly once, on the main loop, with the chosen application as a group entry (the desktop file as
// its location, its name, and its desktop id mapped as the front-application backend reports it) or with
// nothing (cancelled, or a file that is not an application). It decides nothing about groups. Main thread only.
class ApplicationPickerModel {
public:
    using Completion = std::function<void(std::optional<BlockedAppInfo>)>;

    ApplicationPickerModel(Workspace& workspace, Completion completion);
    // A picker dropped without an answer answers nothing.
    ~ApplicationPickerModel();
    ApplicationPickerModel(const ApplicationPickerModel&) = delete;
    ApplicationPickerModel& operator=(const ApplicationPickerModel&) = delete;

    // The confirm button's title.
    static QString prompt() { return QStringLiteral("Select Application"); }

    // The search text; the list shows the applications whose name or identifier contains it (ignoring case).
    QString query;
    // Where the applications and their icons come from.
    const Workspace& workspace() const { return workspace_; }
    // The installed applications as the picker opened, ordered by name.
    const std::vector<InstalledApplication>& applications() const { return applications_; }
    std::vector<InstalledApplication> matches() const;

    void choose(const InstalledApplication& application);
    // A desktop file the user picked by path.
    void chooseDesktopFile(const QString& path);
    void cancel();
    bool isFinished() const { return !completion_; }

    // The group entry for an application; none without an identifier.
    static std::optional<BlockedAppInfo> entry(const InstalledApplication& application);

private:
    void finish(std::optional<BlockedAppInfo> result);

    Workspace& workspace_;
    Completion completion_;
    std::vector<InstalledApplication> applications_;
};

// Shows the application picker and later calls `completion` once, on the main loop. The picker window is shown
// by the presenter start-up installs; without one (no windows in this run) the completion gets nothing.
void presentApplicationPicker(ApplicationPickerModel::Completion completion);
// The workspace the pickers list and the presenter that shows them; nullptr removes them.
void setApplicationPickerPresenter(Workspace* workspace, std::function<void(std::shared_ptr<ApplicationPickerModel>)> presenter);

}  // namespace plumloft
