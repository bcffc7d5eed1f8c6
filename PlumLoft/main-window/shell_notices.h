#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "platform/foundation/published.h"

namespace plumloft {

class SetAsideFiles;
struct SetAsideFile;

// One thing the main window tells the user above its page until they dismiss it.
struct ShellNotice {
    // What dismisses it.
    QString id;
    QString title;
    QString detail;
    // The file it is about, which the user may copy the path of or show in its folder; empty for none.
    QString path;
    // A bug report is offered: the crash report goes with it.
    bool offersBugReport = false;

    bool operator==(const ShellNotice&) const = default;
};

// What the main window tells the user: each document that could not be read and was set aside (from
// SetAsideFiles), the crash report of a run that ended unexpectedly, for a bug report, and that the relaunch
// helper had stopped reopening PlumLoft. Main thread.
class ShellNotices final : public ObservableObject {
public:
    static constexpr char kCrashReportId[] = "crashReport";
    static constexpr char kRelaunchStoppedId[] = "relaunchStopped";

    explicit ShellNotices(SetAsideFiles& setAside);
    ShellNotices(const ShellNotices&) = delete;
    ShellNotices& operator=(const ShellNotices&) = delete;

    // The crash report first, then the set-aside documents in the order they were found.
    std::vector<ShellNotice> notices() const;
    // A crash report the user has not been told about; `told` runs once, when they dismiss it or report the bug.
    void setCrashReport(const QString& path, std::function<void()> told);
    // The relaunch helper stopped reopening an earlier instance that kept quitting unexpectedly, so nothing was
    // blocked until this start.
    void setRelaunchStopped();
    // The user dismissed the notice, or acted on it.
    void dismiss(const QString& id);

    // The notice of one set-aside document; its id is the path and the key.
    static ShellNotice noticeFor(const SetAsideFile& file);

private:
    SetAsideFiles& setAside_;
    Subscription setAsideChanged_;
    std::optional<QString> crashReport_;
    std::function<void()> crashReportTold_;
    bool relaunchStopped_ = false;
};

}  // namespace plumloft
