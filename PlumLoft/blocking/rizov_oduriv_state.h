#pragma once

#include <QMetaObject>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "PlumLoft/blocking/daily_opens.h"
#include "PlumLoft/blocking/engine_snapshot.h"
#include "PlumLoft/blocking/priority_rule_match.h"
#include "PlumLoft/blocking/unlock_window.h"
#include "PlumLoft/blocking/website_decision.h"
#include "PlumLoft/browser/pause_config.h"
#include "PlumLoft/browser/site_blocker.h"
#include "PlumLoft/browser/site_blocker_engine.h"
#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/group_list_host.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/published.h"

namespace plumloft {

class AdultSiteList;
class BrowserScripting;
class Defaults;
class ExtensionBrowserScripting;
class KivoMac;
class PageRefreshTimers;
class PermissionsStatus;
class RizovOdurivGlobalSettings;
class SignInFlow;
class Workspace;
struct RunningApplication;

// The one blocking engine of the process. It owns the groups, today's opens, the unlock windows and the
// browser watcher (which owns the local WebSocket server), and decides for the application in front, or for a
// page address, whether a pause or block screen is due.
//
// Application road: every activation posts "appOpened"; the engine asks an engaged Kivo, then the active
// groups in list order, builds a PauseConfig and posts "shouldActivateBlockScreen" (or raises the block window
// already open for that application). Website road: WebsiteDecision over the snapshot below.
//
// Everything changes on the main thread. After every change of the groups, the unlocks, the opens or the
// settings it uses, the engine publishes an immutable EngineSnapshot; the website decision, which also runs on
// the watcher's queue and the server's threads, reads only that.
class RizovOdurivState final : public ObservableObject, public GroupListHost, public SiteBlockerEngine {
public:
    static constexpr char kShouldActivateBlockScreen[] = "shouldActivateBlockScreen";
    static constexpr char kPauseConfigKey[] = "pauseConfig";
    static constexpr char kQuickDisableKivosKey[] = "quickDisableKivosEnabled";
    // Seconds between closing stale block windows and bringing the remembered application back.
    static constexpr double kReactivateDelay = 0.2;

    struct Options {
        // The shared suite unless given.
        Defaults* suite = nullptr;
        NotificationCenter* center = nullptr;
        uint16_t webSocketPort = WebSocketServer::kProductPort;
        // The browser extension's bridge when it is also `scripting`: its connections come through the server.
        ExtensionBrowserScripting* bridge = nullptr;
        // The shared instances unless given (asked again at every decision, so a later installation counts).
        KivoMac* kivo = nullptr;
        SignInFlow* signIn = nullptr;
        const AdultSiteList* (*adultSites)() = nullptr;
    };

    RizovOdurivState(Workspace& workspace, BrowserScripting& scripting);
    RizovOdurivState(Workspace& workspace, BrowserScripting& scripting, Options options);
    ~RizovOdurivState() override;

    // --- Published state ---

    // The index of the group selected in the group screens.
    Published<int> index{this};
    Published<int> adHocIdx{this};
    // The groups in display order, which is also the application road's priority order. Every assignment
    // re-checks rule conflicts; it does not save.
    Published<std::vector<RizovOdurivInstance>> rizovOdurivInstances{this};
    Published<DailyOpensTable> dailyOpensByAppBundleId{this};
    Published<DailyOpensTable> dailyOpensByWebRule{this};
    // Stored under "dailyOpensByGroupId".
    Published<DailyOpensTable> dailyOpensByAppGroupId{this};
    Published<UnlockTable> unlocksById{this};
    Published<bool> showSelectionPopup{this};
    // The configuration last computed for the front application.
    Published<std::optional<PauseConfig>> pauseConfig{this};
    Published<QString> groupOverlapsMessage{this};
    Published<QString> groupNameLimitMessage{this};
    Published<QString> pauseMessageWarning{this};

    // Not owned; start-up keeps it for the life of the process. Null counts as quick disable off, opens per
    // group and streaks shown.
    void setGlobalSettings(RizovOdurivGlobalSettings* settings);
    RizovOdurivGlobalSettings* globalSettings() const { return globalSettings_; }
    PermissionsStatus& permissionStatus() { return *permissionStatus_; }
    SiteBlocker& siteBlocker() { return *siteBlocker_; }

    // --- Application road (main thread) ---

    void appActivated(const RunningApplication& application, const QString& bundleId, const QString& name, bool postAppOpened);
    std::optional<PauseConfig> pauseConfigForApp(const RunningApplication& application, const QString& bundleId,
                                                 const QString& name);
    std::optional<PauseConfig> pauseConfigForBundleId(const QString& bundleId, const QString& name);
    void closeStaleBlockWindows();
    void activateApp(const QString& bundleId);
    static bool isOwnBundleIdentifier(const QString& bundleId);
    static std::vector<QString> ownBundleIdentifiers();

    // --- Unlocks (main thread) ---

    void setUnlock(const QString& key, double seconds);
    bool isUnlocked(const QString& key) const;
    std::vector<QString> activeUnlockKeys() const;
    bool isOffWhitelistUnlocked() const;
    // True unless an active group lists the application and it is not unlocked.
    bool isAppUnlockedOrUngrouped(const QString& bundleId) const;
    // A block-page unlock: counts one open for the winning block rule and its group and unlocks the rule.
    void unlockWebsite(const QString& address);

    // --- Daily opens and streaks (main thread) ---

    // (today's opens, daily-open goal) of the first active group listing the application.
    std::pair<qint64, qint64> todaysOpensAndGoal(const QString& bundleId, const QString& groupIdText) const;
    void incrementTodaysAppOpens(const QString& bundleId);
    void incrementTodaysWebsiteOpens(const PriorityRuleMatch& match);
    void incrementTodaysGroupOpens(const QString& groupIdText);
    void saveDailyOpens();
    void loadDailyOpens();
    void saveDailyOpensOnTerminate();

    // --- Group list (main thread) ---

    void addGroup();
    void appendGroup(const RizovOdurivInstance& group) override;
    // Positions outside the list change nothing.
    void removeGroup(size_t position);
    // Restart the group's streak and remove the entries; the caller saves.
    void removeApps(const QString& bundleId, size_t position);
    void removeWebsites(const QString& ruleId, size_t position);
    // Restarts the streak of the selected group, or of the group at `position`, and saves.
    void resetStreak(const QString& reason);
    void resetStreak(const QString& reason, size_t position);
    // Also tells open pages to ask again, like every change that can change a page's decision.
    void saveGroups() override;
    // Whether the stored list may be written over: it loaded, was absent, or was kept aside unreadable.
    bool loadGroups();
    // Reads the list from the suite again, none stored giving no groups (after the settings were erased), and tells
    // every block page.
    void reloadGroupsFromStore();
    void checkGroupConflicts() override;

    // --- GroupListHost ---

    const std::vector<RizovOdurivInstance>& groups() const override { return rizovOdurivInstances.get(); }
    void replaceGroup(size_t position, const RizovOdurivInstance& group) override;
    // {"shouldRefreshConfig":true} to every page and to the extension. Sent once for each change that can change a
    // page's decision: the group list saved (by anyone), a setting the decisions read changed, quick disable
    // started or ended, an unlock that ended, the engaged Kivos changed, a schedule or time window that started.
    void broadcastRefreshConfig();

    // --- Website decision (any thread) ---

    std::optional<PauseConfig> getBlockingConfigFromSite(const QString& address) const;
    std::optional<PauseConfig> kivoBlockingConfig(const QString& address) const;
    std::optional<PriorityRuleMatch> adultSiteMatch(const QString& address) const;
    std::optional<PriorityRuleMatch> findPriorityRuleForURL(const QString& address) const;
    bool isSiteAllowed(const QString& address) const;
    std::optional<QString> blockingSkipReason(const QString& address) const;
    // The state the decisions read now.
    std::shared_ptr<const EngineSnapshot> snapshot() const;
    // The Kivo engine, sign-in flow, suite and adult-site list the decisions ask.
    DecisionServices decisionServices() const;

    // --- SiteBlockerEngine ---

    std::optional<PauseConfig> blockingConfigForSite(const QString& address) const override;
    bool isBlockingSuspended() const override;
    const std::vector<RizovOdurivInstance>& blockingGroups() const override { return rizovOdurivInstances.get(); }

private:
    void startListener();
    void observeWebsiteUnlocked();
    void onKivoVerdictsChanged();
    void raiseBlockWindow(const QString& bundleId, const RunningApplication& application);
    void publish(const std::function<void(EngineSnapshot&)>& edit);
    // Sets the conflicts message of `groups`, worked out once per list of groups: the check reads every rule of
    // every pair of groups, and a change to a group asks for it twice.
    void announceGroupConflicts(const std::shared_ptr<const GroupsView>& groups);
    void publishSettings();
    void storeDailyOpens(const DailyOpensTable& apps, const DailyOpensTable& webRules, const DailyOpensTable& groups);
    void restartStreak(size_t position);
    WebsiteDecision decision(const EngineSnapshot& snapshot, const DecisionServices& services) const;
    KivoMac& kivo() const;
    QString todayKey() const;

    Workspace& workspace_;
    BrowserScripting& scripting_;
    Options options_;
    Defaults& suite_;
    NotificationCenter& center_;
    RizovOdurivGlobalSettings* globalSettings_ = nullptr;
    std::vector<Subscription> settingsSubscriptions_;
    std::unique_ptr<PermissionsStatus> permissionStatus_;
    mutable std::mutex snapshotMutex_;
    std::shared_ptr<const EngineSnapshot> snapshot_;
    std::shared_ptr<const GroupsView> conflictsCheckedFor_;
    QString conflictsMessage_;
    GroupListDocument::Encoder groupListEncoder_;
    std::vector<Subscription> stateSubscriptions_;
    std::unique_ptr<PageRefreshTimers> refreshTimers_;
    Subscription appActivateObserver_;
    ObserverToken kivoVerdictObserver_;
    ObserverToken websiteUnlockedObserver_;
    QMetaObject::Connection terminateConnection_;
    // While loading, the tables are saved once at the end instead of after each one.
    bool loadingDailyOpens_ = false;
    LivenessToken liveness_;
    // Last: its threads and queue stop first, while everything they read still exists.
    std::unique_ptr<SiteBlocker> siteBlocker_;
};

}  // namespace plumloft
