#pragma once

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

#include "PlumLoft/model/add_websites_choice.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "PlumLoft/screentime/screen_time_item.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/published.h"

namespace plumloft {

class DailyGoalApps;
class DailyGoalModel;
class DailyGoalSettings;
class GroupListHost;

// What another part of the application asks the daily-goal page to show: the overview, or the breakdown of the
// day `daysAgo` days back.
struct DailyGoalOpenRequest {
    std::optional<int> daysAgo;

    static DailyGoalOpenRequest overview() { return {}; }
    static DailyGoalOpenRequest day(int daysAgo) { return {daysAgo}; }
    bool operator==(const DailyGoalOpenRequest&) const = default;
};

// The daily-goal page of the main window, without its drawing: which of the set-up, the overview and one day's
// breakdown fills it, the settings sheet, requests to open the page from elsewhere, and the flow that blocks an
// item a row offers to block (a group or a new group is chosen, the item is added through the group store, a site
// only once the settings lock allows it). It keeps nothing that outlives it. Main thread only.
class DailyGoalPageModel final : public ObservableObject {
public:
    enum class Screen { setup, overview, day };

    // Runs an action at once, after the settings lock allowed it, or never (a cancelled prompt).
    using AccessRequest = std::function<void(std::function<void()> action)>;

    struct Environment {
        DailyGoalModel& model;
        DailyGoalSettings& settings;
        // The engine's group list.
        GroupListHost& groups;
        DailyGoalApps& apps;
        // The gate's requestAccess.
        AccessRequest requestAccess;
        // The main window shows that group's editor.
        std::function<void(const QUuid&)> onOpenGroup;
        // The main window makes, selects and returns a new empty group; none when no group may be made.
        std::function<std::optional<QUuid>()> onAddGroup;
        // Null: the default centre.
        NotificationCenter* center = nullptr;
    };

    // The group-choice sheet of a block.
    struct BlockChoiceSheet {
        static constexpr char kNewGroupTitle[] = "With its own rules";

        ScreenTimeItem item;
        // "Block " and the item's name.
        QString title;
        // Every group for an application, the groups not in allow-list mode for a site, in the engine's order.
        std::vector<RizovOdurivInstance> groups;
        bool canAddGroup = false;
    };

    explicit DailyGoalPageModel(Environment environment);
    DailyGoalPageModel(const DailyGoalPageModel&) = delete;
    DailyGoalPageModel& operator=(const DailyGoalPageModel&) = delete;

    // The request waiting for the page, one per process; a second request before it is applied replaces the first.
    static std::optional<DailyGoalOpenRequest>& pendingOpen();
    // Sets the pending request and posts DailyGoalOpenRequested. The caller then shows the daily-goal route.
    static void requestOpen(DailyGoalOpenRequest request, NotificationCenter& center = NotificationCenter::defaultCenter());

    Screen screen() const;
    bool showsSetup() const { return *showsSetup_; }
    // The day of the breakdown, when one is open.
    std::optional<int> openDay() const { return *openDay_; }
    // The oldest day the breakdown's pager may reach.
    int maxDaysAgo() const;
    bool showsSettings() const { return *showsSettings_; }

    // The page came on screen: past days are sealed, then a pending request is applied.
    void appeared();
    // The set-up's "Done".
    void finishSetup();
    // The overview's day cards and week columns, and the breakdown's pager.
    void showDay(int daysAgo);
    // The breakdown's back button.
    void showOverview();
    void setShowsSettings(bool shown);

    // A row's "Block": the group-choice sheet, or straight into a new group when no group can take the item.
    void requestBlock(const ScreenTimeItem& item);
    // The engine's groups as they stand now.
    std::vector<RizovOdurivInstance> groups() const;
    // The sheet while it is up; its groups are read afresh each time.
    std::optional<BlockChoiceSheet> blockChoiceSheet() const;
    // The sheet's choice: remembered, and the sheet closes; the block runs once the sheet is gone.
    void chooseBlockTarget(const AddWebsitesChoice& choice);
    // The sheet closed without a choice.
    void closeBlockChoice();
    // The sheet's dismissal: performs the block chosen in it, if any.
    void blockChoiceDismissed();

private:
    struct PendingBlock {
        ScreenTimeItem item;
        AddWebsitesChoice choice;
    };

    void applyPendingOpen();
    std::vector<RizovOdurivInstance> targetGroups(const ScreenTimeItem& item) const;
    void performPendingBlock();
    void performBlock(const ScreenTimeItem& item, const AddWebsitesChoice& choice);

    Environment environment_;
    Published<bool> showsSetup_{this};
    Published<std::optional<int>> openDay_{this};
    Published<bool> showsSettings_{this};
    Published<std::optional<ScreenTimeItem>> blocking_{this};
    std::optional<PendingBlock> pendingBlock_;
    ObserverToken openRequested_;
    Subscription onboarded_;
    LivenessToken liveness_;
};

// Adds an item to a group through the group store: a site as a block rule of its host ("siteAdded"), an
// application as an entry of the group's applications ("appAdded"), unless the group holds it already; then
// "dailyGoalBlocked" with the kind and whether the group is new. An application that is no longer installed
// changes nothing and sends nothing.
void addDailyGoalItemToGroup(const ScreenTimeItem& item, const QUuid& groupId, GroupListHost& groups, DailyGoalApps& apps,
                             bool newGroup);

}  // namespace plumloft
