#pragma once

#include <QString>
#include <QUrl>
#include <QVarLengthArray>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/blocking/daily_opens.h"
#include "PlumLoft/blocking/rule_index.h"
#include "PlumLoft/blocking/unlock_window.h"
#include "PlumLoft/browser/pause_config.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "platform/foundation/date.h"
#include "shared-core/schedule_bucket.h"

namespace plumloft {

class Calendar;

// The group list as the website decision reads it: the groups, what the decision needs of each one worked out
// once (id text, opens keys, valid time windows, what it puts into a pause configuration), and the compiled rule
// index. Immutable.
class GroupsView {
public:
    explicit GroupsView(std::vector<RizovOdurivInstance> groups);
    // The same, taking over the compiled rule index of `previous` when every group's rules are as they were there:
    // most edits (a switch, a name, a limit) change no rule, and compiling every rule again would cost them a frame.
    GroupsView(std::vector<RizovOdurivInstance> groups, const GroupsView* previous);
    GroupsView(const GroupsView&) = delete;
    GroupsView& operator=(const GroupsView&) = delete;

    const std::vector<RizovOdurivInstance>& groups() const { return groups_; }
    size_t size() const { return groups_.size(); }
    const RizovOdurivInstance& group(size_t index) const { return groups_[index]; }
    // The group's id as upper-case UUID text.
    const QString& idText(size_t index) const { return compiled_[index]->idText; }
    // "<group id>|<rule id>" of each rule, in rule order.
    const QString& opensKey(size_t index, size_t rule) const { return compiled_[index]->opensKeys[rule]; }
    // "<group id>|off-whitelist".
    const QString& offWhitelistKey(size_t index) const { return compiled_[index]->offWhitelistKey; }
    // The time windows when they are valid against the legacy schedule.
    const std::optional<std::vector<ScheduleBucket>>& validWindows(size_t index) const { return compiled_[index]->validWindows; }
    // Some group has valid time windows (the only ones that can block strictly), or blocks adult sites: without
    // them a decision has no group to ask about either.
    bool anyValidWindows() const { return anyValidWindows_; }
    bool anyBlocksAdultSites() const { return anyBlocksAdultSites_; }
    // GroupPauseValues::websiteBase of the group.
    const PauseConfig& websitePauseBase(size_t index) const { return compiled_[index]->websitePauseBase; }
    const RuleIndex& ruleIndex() const { return *index_; }

    // RizovOdurivInstance::isActive and isStrictBlocked without validating the windows again.
    bool isActive(size_t index, Date now, const Calendar& calendar) const;
    bool isStrictBlocked(size_t index, Date now, const Calendar& calendar) const;
    // A strict time window is on: the only strictness that shuts other groups out.
    bool isStrictByTimeWindows(size_t index, Date now, const Calendar& calendar) const;
    // isActive and isStrictBlocked where the time does not matter (a disabled or always-on group, one without
    // valid windows for strictness), one entry a group: 0 when the time decides, 1 no, 2 yes. A decision starts
    // from these and asks the clock only for the rest.
    const std::vector<int8_t>& timelessActive() const { return timelessActive_; }
    const std::vector<int8_t>& timelessStrict() const { return timelessStrict_; }
    // The active groups in priority order when no group's activity or strictness depends on the time, as with
    // groups that are always on: then every decision would work out the same order.
    const std::optional<std::vector<size_t>>& timelessPriorityOrder() const { return timelessPriorityOrder_; }
    // Appends the positions of the active groups to `out` in priority order: strict groups first, then groups that
    // block after their goal, then list position (a total order). Four ranks counted, then placed in list order,
    // give it without a sort.
    template <typename Out, typename IsActive, typename IsStrict>
    void appendByPriority(Out& out, IsActive isActive, IsStrict isStrict) const;

private:
    struct Compiled {
        QString idText;
        std::vector<QString> opensKeys;
        QString offWhitelistKey;
        std::optional<std::vector<ScheduleBucket>> validWindows;
        PauseConfig websitePauseBase;
        // The group without windows or rules, for the legacy schedule's activity.
        std::optional<RizovOdurivInstance> legacyOnly;
        // Enabled, no valid windows and always active: active whatever the time.
        bool alwaysOn = false;
    };

    std::vector<RizovOdurivInstance> groups_;
    static std::shared_ptr<const Compiled> compile(const RizovOdurivInstance& group);

    std::vector<std::shared_ptr<const Compiled>> compiled_;
    std::vector<int8_t> timelessActive_;
    std::vector<int8_t> timelessStrict_;
    std::optional<std::vector<size_t>> timelessPriorityOrder_;
    bool anyValidWindows_ = false;
    bool anyBlocksAdultSites_ = false;
    // Shared with the views before and after whose rules are the same.
    std::shared_ptr<const RuleIndex> index_;
};

template <typename Out, typename IsActive, typename IsStrict>
void GroupsView::appendByPriority(Out& out, IsActive isActive, IsStrict isStrict) const {
    constexpr uint8_t kRanks = 4;
    constexpr uint8_t kInactive = kRanks;
    const size_t count = groups_.size();
    QVarLengthArray<uint8_t, 64> rank(static_cast<qsizetype>(count));
    std::array<size_t, kRanks + 1> next{};
    for (size_t g = 0; g < count; ++g) {
        rank[g] = isActive(g) ? static_cast<uint8_t>((isStrict(g) ? 0 : 2) + (groups_[g].blockAfterMaxOpens ? 0 : 1)) : kInactive;
        ++next[rank[g]];
    }
    // From counts to where each rank begins.
    size_t begin = static_cast<size_t>(out.size());
    for (uint8_t r = 0; r < kRanks; ++r) {
        const size_t ranked = next[r];
        next[r] = begin;
        begin += ranked;
    }
    out.resize(begin);
    for (size_t g = 0; g < count; ++g) {
        if (rank[g] != kInactive) {
            out[next[rank[g]]++] = g;
        }
    }
}

// What the settings object contributes to decisions, copied when it changes.
struct SettingsView {
    // The engine has a settings object; without one quick disable is off, opens count per group and streaks show.
    bool present = false;
    qint64 countOpenSelectedOptionIndex = 0;
    bool hideStreaks = false;
    std::optional<Date> blockingDisabledUntil;

    bool isBlockingDisabled(Date now) const { return present && blockingDisabledUntil && *blockingDisabledUntil > now; }
};

// One consistent view of the engine's state for the website decision, which runs on the watcher's script queue
// and the WebSocket server's threads as well as the main thread. The main thread publishes a new snapshot after
// every change; readers keep the one they took for the whole decision. The parts are shared between
// snapshots, so publishing after an unlock does not copy the groups.
struct EngineSnapshot {
    std::shared_ptr<const GroupsView> groups;
    std::shared_ptr<const UnlockTable> unlocks;
    std::shared_ptr<const DailyOpensTable> opensByWebRule;
    std::shared_ptr<const DailyOpensTable> opensByGroupId;
    SettingsView settings;
    // The block page and the feedback survey's host: the program's own pages, never blocked.
    std::optional<QUrl> blockPage;
    QString surveyHost;

    // Empty parts, no settings.
    static EngineSnapshot empty();
};

}  // namespace plumloft
