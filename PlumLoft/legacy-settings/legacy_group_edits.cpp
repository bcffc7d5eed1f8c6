#include "PlumLoft/legacy-settings/legacy_group_edits.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/websites_group_store.h"

namespace plumloft {

std::optional<size_t> LegacyEditTarget::position() const {
    return WebsitesGroupStore(*engine_, id_).index();
}

std::optional<RizovOdurivInstance> LegacyEditTarget::group() const {
    return WebsitesGroupStore(*engine_, id_).group();
}

bool LegacyEditTarget::write(const Change& change) const {
    const auto at = position();
    if (!at) {
        return false;
    }
    std::vector<RizovOdurivInstance> groups = engine_->groups();
    change(groups[*at]);
    engine_->rizovOdurivInstances.set(std::move(groups));
    return true;
}

void LegacyEditTarget::resetStreak(const QString& reason) const {
    if (const auto at = position()) {
        engine_->resetStreak(reason, *at);
    }
}

LegacyGroupEdits::LegacyGroupEdits(RizovOdurivState& engine, RequestAccess requestAccess, bool isNewGroup)
    : engine_(engine), requestAccess_(std::move(requestAccess)), isNewGroup_(isNewGroup) {}

std::optional<size_t> LegacyGroupEdits::selectedIndex() const {
    const int index = engine_.index.get();
    if (index < 0 || static_cast<size_t>(index) >= engine_.groups().size()) {
        return std::nullopt;
    }
    return static_cast<size_t>(index);
}

std::optional<RizovOdurivInstance> LegacyGroupEdits::selectedGroup() const {
    const auto index = selectedIndex();
    return index ? std::optional<RizovOdurivInstance>(engine_.groups()[*index]) : std::nullopt;
}

std::optional<LegacyEditTarget> LegacyGroupEdits::selectedTarget() const {
    const auto group = selectedGroup();
    return group ? std::optional<LegacyEditTarget>(LegacyEditTarget(engine_, group->id)) : std::nullopt;
}

void LegacyGroupEdits::edit(bool keepsStrictness, std::function<void(const LegacyEditTarget&)> apply) const {
    const auto target = selectedTarget();
    if (!target) {
        return;
    }
    auto step = [target = *target, apply = std::move(apply)] { apply(target); };
    if (keepsStrictness || isNewGroup_) {
        step();
    } else {
        requestAccess_(std::move(step));
    }
}

bool LegacyGroupEdits::dropsTimeWindows(const RizovOdurivInstance& group, const Change& change) {
    if (!group.validTimeWindows()) {
        return false;
    }
    RizovOdurivInstance edited = group;
    change(edited);
    return !edited.validTimeWindows().has_value();
}

void LegacyGroupEdits::editSchedule(bool keepsStrictness, const Change& change, std::function<std::vector<QString>()> reasons,
                                    std::function<void()> afterWrite) const {
    const auto group = selectedGroup();
    if (!group) {
        return;
    }
    edit(keepsStrictness && !dropsTimeWindows(*group, change),
         [change, reasons = std::move(reasons), afterWrite = std::move(afterWrite)](const LegacyEditTarget& target) {
             const auto before = target.group();
             if (!before || !target.write(change)) {
                 return;
             }
             const bool droppedWindows = before->validTimeWindows() && !target.group()->validTimeWindows();
             if (afterWrite) {
                 afterWrite();
             }
             for (const QString& reason : reasons ? reasons() : std::vector<QString>{}) {
                 target.resetStreak(reason);
             }
             if (droppedWindows) {
                 target.resetStreak(QString::fromLatin1(kWindowsDroppedReason));
             }
         });
}

}  // namespace plumloft
