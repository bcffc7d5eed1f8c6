#pragma once

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "PlumLoft/group-editor/settings_access.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"

namespace plumloft {

class RizovOdurivState;

// The group an edit of the classic pages was made for: the engine's selected group at the moment the user
// acted. It is found again by id whenever the edit runs, so an edit let through by the settings lock later
// changes that group, or nothing when it is gone, never the group selected by then.
class LegacyEditTarget {
public:
    using Change = std::function<void(RizovOdurivInstance&)>;

    LegacyEditTarget(RizovOdurivState& engine, const QUuid& id) : engine_(&engine), id_(id) {}

    const QUuid& id() const { return id_; }
    std::optional<size_t> position() const;
    std::optional<RizovOdurivInstance> group() const;
    // Copies the list, changes the group and assigns the whole list back (which re-checks rule conflicts; the
    // page saves on the change). False, with nothing written, when the group is gone.
    bool write(const Change& change) const;
    // Restarts the group's streak with the reason ("streakFailed") and saves.
    void resetStreak(const QString& reason) const;

private:
    RizovOdurivState* engine_;
    QUuid id_;
};

// The edit pattern of the classic group pages: an edit that keeps the group as strict applies at once, a
// looser one asks the settings lock first unless the group was created on this visit; the apply step writes the
// group and restarts its streak with the edit's reason when it loosened it, whichever way it ran.
//
// The classic pages edit the legacy schedule. An edit that stops the group's time windows from agreeing with
// it makes the engine drop them (full blocks, breaks and the other limit windows go) and counts as a loosening:
// it asks the lock and restarts the streak with "Time window loosened". Main thread only.
class LegacyGroupEdits {
public:
    using Change = LegacyEditTarget::Change;

    static constexpr char kWindowsDroppedReason[] = "Time window loosened";

    LegacyGroupEdits(RizovOdurivState& engine, RequestAccess requestAccess, bool isNewGroup);

    RizovOdurivState& engine() const { return engine_; }
    bool isNewGroup() const { return isNewGroup_; }
    const RequestAccess& requestAccess() const { return requestAccess_; }
    // The engine's selected group, when the index names one.
    std::optional<size_t> selectedIndex() const;
    std::optional<RizovOdurivInstance> selectedGroup() const;
    std::optional<LegacyEditTarget> selectedTarget() const;

    // Runs `apply` for the selected group: at once when `keepsStrictness` or the group is new, else through the
    // lock. Nothing happens while no group is selected.
    void edit(bool keepsStrictness, std::function<void(const LegacyEditTarget&)> apply) const;
    // Whether `change` would leave the group's valid time windows invalid.
    static bool dropsTimeWindows(const RizovOdurivInstance& group, const Change& change);
    // The edit pattern for a change of the legacy schedule: `keepsStrictness` by the control's own test, the
    // windows' loss added; after the write the streak restarts with `reasons` and, if the windows went, theirs.
    void editSchedule(bool keepsStrictness, const Change& change, std::function<std::vector<QString>()> reasons,
                      std::function<void()> afterWrite = nullptr) const;

private:
    RizovOdurivState& engine_;
    RequestAccess requestAccess_;
    bool isNewGroup_ = false;
};

}  // namespace plumloft
