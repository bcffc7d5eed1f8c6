// The group editor's edits: each one made for the page's group, applied at once when it keeps the group as
// strict or the group counts as new on this visit, and otherwise handed to the settings lock.

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/group-editor/group_editor_model.h"
#include "PlumLoft/group-editor/group_editor_texts.h"
#include "PlumLoft/model/time_window_editing.h"
#include "PlumLoft/model/time_window_week_coverage.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"

namespace plumloft {
namespace {

void reportAppsAdded(const std::vector<BlockedAppInfo>& added) {
    for (const BlockedAppInfo& app : added) {
        Logger::logEvent(QStringLiteral("appAdded"), {{QStringLiteral("name"), app.appName}}, true);
    }
}

bool hasLimitOrBlockWindow(const RizovOdurivInstance& group) {
    const auto windows = group.resolvedTimeWindows();
    return !timeWindowIntervals(ScheduleKind::limited, windows).empty() ||
           !timeWindowIntervals(ScheduleKind::strict, windows).empty();
}

// "GroupDeleted", "groupDeleted", and the group leaves the list a moment after the page did.
void removeGroupSoon(RizovOdurivState& engine, NotificationCenter& center, const QUuid& id) {
    Logger::logPlainEvent(QStringLiteral("GroupDeleted"));
    center.post(QStringLiteral("groupDeleted"));
    RunLoop::main().postAfter(GroupEditorModel::kDeleteDelay, [engine = &engine, id] {
        if (const auto position = WebsitesGroupStore(*engine, id).index()) {
            // Removing saves the list, which also tells open pages to ask again.
            engine->removeGroup(*position);
        }
        newGroupIds().erase(id);
    });
}

}  // namespace

void GroupEditorModel::applyOrAsk(bool needsLock, std::function<void()> change) const {
    if (needsLock) {
        services_.requestAccess(std::move(change));
    } else {
        change();
    }
}

// --- Group actions ---

void GroupEditorModel::requestEnabled(bool enabled) {
    const WebsitesGroupStore target = store();
    applyOrAsk(!enabled && !isNewGroup_.get(), [target, enabled] {
        target.setEnabled(enabled ? WebsitesGroupStore::Reasons{} : WebsitesGroupStore::Reasons{QStringLiteral("Group disabled")},
                          enabled);
        Logger::logEvent(QStringLiteral("Group"), {{QStringLiteral("disabled"), !enabled}});
    });
}

void GroupEditorModel::applyRename() {
    store().setName({}, GroupEditorTexts::renamedName(renameText_.get()));
}

void GroupEditorModel::duplicateGroup() {
    const auto current = group();
    if (!current || services_.engine.groups().size() >= kMaximumGroupCount) {
        return;
    }
    if (!hasLimitOrBlockWindow(*current)) {
        setSheet(EditorSheet::noWindow);
        return;
    }
    RizovOdurivInstance copy = *current;
    copy.id = QUuid::createUuid();
    // Appending saves the list, which also tells open pages to ask again.
    services_.engine.appendGroup(copy);
    onBack_();
}

void GroupEditorModel::confirmRemoveGroup() {
    applyOrAsk(!isNewGroup_.get(),
               [this, engine = &services_.engine, center = services_.center, id = groupID_, alive = liveness_.watch()] {
                   if (alive.alive() && groupID_ == id) {
                       deleteGroupAndLeave();
                       return;
                   }
                   // The page has moved on; the removal the user confirmed still happens.
                   removeGroupSoon(*engine, center ? *center : NotificationCenter::defaultCenter(), id);
               });
}

void GroupEditorModel::deleteGroupAndLeave() {
    // Leaving may end this page at once: everything after it works on copies.
    RizovOdurivState* engine = &services_.engine;
    NotificationCenter& center = services_.center ? *services_.center : NotificationCenter::defaultCenter();
    const QUuid id = groupID_;
    const auto onBack = onBack_;
    createdThisVisit_.set(std::nullopt);
    onBack();
    removeGroupSoon(*engine, center, id);
}

// --- Websites card ---

void GroupEditorModel::addWebsite() {
    const auto current = group();
    if (!current) {
        return;
    }
    const QString pattern = text::trimmed(newPattern_.get());
    if (pattern.isEmpty()) {
        return;
    }
    const URLRuleType type = quickAddRuleType(pattern);
    if (findSameRule(current->customSites, pattern, type)) {
        addMessage_.set(GroupEditorTexts::duplicateRuleMessage());
        return;
    }
    addMessage_.set(QString());
    const MatchedSiteInfo rule = MatchedSiteInfo::make(type, pattern, current->bool9 ? RuleAction::allow : RuleAction::block);
    const WebsitesGroupStore target = store();
    // An allow rule opens sites, so it always asks, even on a group created a moment ago.
    applyOrAsk(rule.action == RuleAction::allow, [this, target, rule, alive = liveness_.watch()] {
        Logger::logEvent(QStringLiteral("siteAdded"), {{QStringLiteral("name"), rule.pattern}}, true);
        target.appendRule({}, rule);
        if (alive.alive() && groupID_ == target.id()) {
            newPattern_.set(QString());
        }
    });
}

void GroupEditorModel::applySavedRule(const MatchedSiteInfo& saved, const RuleSheet& previous) {
    const WebsitesGroupStore target = store();
    if (previous.rule) {
        const MatchedSiteInfo old = *previous.rule;
        if (sameRuleContent(old, saved)) {
            return;
        }
        // Every real edit of an existing group's rule asks; a new group asks only when the rule ends as an allow rule.
        applyOrAsk(!(isNewGroup_.get() && saved.action == RuleAction::block),
                   [target, old, saved] { target.updateRule({}, old.id, saved); });
        return;
    }
    applyOrAsk(saved.action == RuleAction::allow, [target, saved] {
        Logger::logEvent(QStringLiteral("siteAdded"), {{QStringLiteral("name"), saved.pattern}}, true);
        target.appendRule({}, saved);
    });
}

void GroupEditorModel::removeRule(const MatchedSiteInfo& rule) {
    const WebsitesGroupStore target = store();
    applyOrAsk(rule.action == RuleAction::block && !isNewGroup_.get(), [engine = &services_.engine, target, id = rule.id] {
        const auto position = target.index();
        if (!position) {
            return;
        }
        engine->removeWebsites(id, *position);
        target.save();
    });
}

void GroupEditorModel::setAllowListMode(bool on) {
    const WebsitesGroupStore target = store();
    applyOrAsk(!on && !isNewGroup_.get(), [target, on] {
        target.setAllowListMode({}, on);
        Logger::logEvent(QStringLiteral("group_type"),
                         {{QStringLiteral("type"), on ? QStringLiteral("White List") : QStringLiteral("Restrict List")}});
    });
}

void GroupEditorModel::setAdultSitesBlocked(bool on) {
    const WebsitesGroupStore target = store();
    applyOrAsk(!on && !isNewGroup_.get(), [target, on] { target.setAdultSitesBlocked({}, on); });
}

// --- Sheet results ---

void GroupEditorModel::applyApps(const std::vector<BlockedAppInfo>& apps) {
    const auto current = group();
    if (!current) {
        return;
    }
    const AppsDiff diff = appsDiff(current->apps, apps);
    if (diff.isEmpty()) {
        return;
    }
    const WebsitesGroupStore target = store();
    if (diff.removed.empty()) {
        reportAppsAdded(diff.added);
        target.addApps({}, diff.added);
        return;
    }
    // Additions that travel with a removal wait for the lock too, and are dropped with it.
    applyOrAsk(!isNewGroup_.get(), [engine = &services_.engine, target, diff] {
        for (const BlockedAppInfo& app : diff.removed) {
            const auto position = target.index();
            if (!position) {
                return;
            }
            engine->removeApps(app.appBundle, *position);
        }
        target.save();
        reportAppsAdded(diff.added);
        target.addApps({}, diff.added);
    });
}

void GroupEditorModel::applyLimitSettings(const GroupLimitSettings& edited) {
    const auto current = group();
    if (!current) {
        return;
    }
    const GroupLimitSettings stored(*current);
    if (edited == stored) {
        return;
    }
    const auto loosening = GroupLimitSettings::loosenings(stored, edited);
    const WebsitesGroupStore target = store();
    applyOrAsk(loosening.needsGate && !isNewGroup_.get(), [target, stored, edited, reasons = loosening.reasons] {
        target.setLimitSettings(reasons, edited);
        GroupLimitSettings::reportChanges(stored, edited);
    });
}

void GroupEditorModel::applyTimeWindows(const std::vector<ScheduleBucket>& windows) {
    if (!group()) {
        return;
    }
    const auto current = currentTimeWindows();
    if (windows == current) {
        return;
    }
    const bool loosened = timeWindowsLoosened(current, windows);
    const WebsitesGroupStore target = store();
    applyOrAsk(loosened && !isNewGroup_.get(), [target, windows, loosened] {
        target.setTimeWindows(
            loosened ? WebsitesGroupStore::Reasons{QStringLiteral("Time window loosened")} : WebsitesGroupStore::Reasons{},
            windows);
        Logger::logPlainEvent(QStringLiteral("pauseTimeRangeChanged"));
    });
}

}  // namespace plumloft
