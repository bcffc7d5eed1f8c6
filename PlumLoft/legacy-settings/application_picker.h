#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "PlumLoft/model/blocked_app_info.h"
#include "platform/workspace/workspace.h"

namespace plumloft {

// The one application chooser of the system (groups, Kivos and the daily goal use it): a searchable list of the
// installed applications' desktop entries and of the applications with a window open now that no entry lists
// (named by their window class, as the front-application backend names them), and a file chosen by its path for
// an application the list does not show: a desktop entry, or a program. It answers its completion exactly once,
// on the main loop, with the chosen application as a group entry (its desktop file or program as its location,
// its name, and its identifier as the front-application backend reports it) or with nothing (cancelled). It
// decides nothing about groups. Main thread only.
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
    // As the picker opened: the installed applications in the workspace's order (by name), then the open ones
    // without an entry by name (PlumLoft's own windows left out).
    const std::vector<InstalledApplication>& applications() const { return applications_; }
    std::vector<InstalledApplication> matches() const;
    // Listed because a window of it is open: no desktop entry lists it.
    bool isListedByItsWindow(const InstalledApplication& application) const;

    void choose(const InstalledApplication& application);
    // A desktop entry or a program the user picked by its path. The reason it cannot be taken, for the user (the
    // picker has not answered); nothing when it was taken.
    std::optional<QString> chooseFile(const QString& path);
    void cancel();
    bool isFinished() const { return !completion_; }

    // The group entry for an application; none without an identifier.
    static std::optional<BlockedAppInfo> entry(const InstalledApplication& application);

private:
    void finish(std::optional<BlockedAppInfo> result);

    Workspace& workspace_;
    Completion completion_;
    std::vector<InstalledApplication> applications_;
    std::set<QString> listedByWindow_;
};

// Shows the application picker and later calls `completion` once, on the main loop. The picker window is shown
// by the presenter start-up installs; without one (no windows in this run) the completion gets nothing.
void presentApplicationPicker(ApplicationPickerModel::Completion completion);
// The workspace the pickers list and the presenter that shows them; nullptr removes them.
void setApplicationPickerPresenter(Workspace* workspace, std::function<void(std::shared_ptr<ApplicationPickerModel>)> presenter);

}  // namespace plumloft
