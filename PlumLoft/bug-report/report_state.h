#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace plumloft {

struct RizovOdurivInstance;

// What the "Report state: " lines tell support about this computer and the application's configuration.
struct ReportStateFacts {
    std::optional<QString> hardwareModel;
    bool launchAtLoginIntended = false;
    // "notRegistered", "enabled", "requiresApproval", "notFound" or "unknown(<n>)".
    QString loginItemStatus;
    bool relaunchRequested = false;
    // The relaunch registration's state: "disabled", "starting", "enabled", ...
    QString relaunchState;
    QString relaunchAgentStatus;
    // Absent when the settings object cannot be reached.
    struct Locks {
        bool disableQuit = false;
        bool timerLock = false;
        bool passcodeLock = false;
        bool blockingDisabled = false;
    };
    std::optional<Locks> locks;
    struct Groups {
        int groups = 0;
        int disabled = 0;
        int allowList = 0;
        int websites = 0;
        int apps = 0;
    };
    Groups groups;
    // Browser id and access ("allowed", "notAllowed", "denied", "needsExtension"), in row order.
    std::vector<std::pair<QString, QString>> browsers;
};

ReportStateFacts::Groups countGroups(const std::vector<RizovOdurivInstance>& groups);

// The lines in their fixed order, without the "Report state: " prefix: the lines of the locks and of the browsers
// only when there is something to say.
QStringList reportStateLines(const ReportStateFacts& facts);

// Writes each line as "Report state: <line>" to the diagnostic log under "MORE" (which also prints it).
void logReportState(const ReportStateFacts& facts);

}  // namespace plumloft
