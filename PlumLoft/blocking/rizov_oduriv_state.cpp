// The engine object: creation, observers, the published snapshot, the application road and the website
// decision's entry points.

#include "PlumLoft/blocking/rizov_oduriv_state.h"

#include <QCoreApplication>

#include "PlumLoft/blocking/block_window_manager.h"
#include "PlumLoft/blocking/group_pause_values.h"
#include "PlumLoft/blocking/kivo_mac.h"
#include "PlumLoft/blocking/page_refresh_timers.h"
#include "PlumLoft/blocking/rule_conflict_check.h"
#include "PlumLoft/blocking/sign_in_flow.h"
#include "PlumLoft/browser/address_redaction.h"
#include "PlumLoft/browser/block_page_address.h"
#include "PlumLoft/browser/browser_notifications.h"
#include "PlumLoft/browser/console_trace.h"
#include "PlumLoft/browser/permissions_status.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/opens_day_formatter.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoftMacCore/adult_site_list.h"
#include "PlumLoftMacCore/site_hosts.h"
#include "PlumLoftMacCore/time_windows.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/uuid.h"
#include "platform/workspace/workspace.h"

namespace plumloft {
namespace {

// The program's own identifiers: its bundle identifier and its Linux desktop id.
constexpr const char* kOwnBundleIdentifiers[] = {"com.quenbrook.plumloftapp", "plumloft"};

bool listsApp(const RizovOdurivInstance& group, const QString& bundleId) {
    return std::any_of(group.apps.begin(), group.apps.end(),
                       [&](const BlockedAppInfo& app) { return app.appBundle == bundleId; });
}

}  // namespace

RizovOdurivState::RizovOdurivState(Workspace& workspace, BrowserScripting& scripting)
    : RizovOdurivState(workspace, scripting, Options()) {}

RizovOdurivState::RizovOdurivState(Workspace& workspace, BrowserScripting& scripting, Options options)
    : workspace_(workspace),
      scripting_(scripting),
      options_(options),
      suite_(options.suite ? *options.suite : sharedDefaults()),
      center_(options.center ? *options.center : NotificationCenter::defaultCenter()) {
    permissionStatus_ = std::make_unique<PermissionsStatus>(workspace_, scripting_, center_);

    EngineSnapshot initial = EngineSnapshot::empty();
    initial.blockPage = blockPageURL();
    initial.surveyHost = SiteHosts::feedbackSurveyHost();
    snapshot_ = std::make_shared<const EngineSnapshot>(std::move(initial));

    refreshTimers_ = std::make_unique<PageRefreshTimers>([this] { broadcastRefreshConfig(); });

    // Whatever changes the groups, the unlocks or the opens, the decisions see it at once.
    stateSubscriptions_.push_back(rizovOdurivInstances.sink([this](const std::vector<RizovOdurivInstance>& groups) {
        auto view = std::make_shared<const GroupsView>(groups, snapshot()->groups.get());
        publish([&](EngineSnapshot& snapshot) { snapshot.groups = view; });
        announceGroupConflicts(view);
        refreshTimers_->watchGroups(groups);
    }));
    stateSubscriptions_.push_back(unlocksById.sink([this](const UnlockTable& unlocks) {
        auto table = std::make_shared<const UnlockTable>(unlocks);
        publish([&](EngineSnapshot& snapshot) { snapshot.unlocks = table; });
    }));
    stateSubscriptions_.push_back(dailyOpensByAppBundleId.sink([this](const DailyOpensTable& table) {
        storeDailyOpens(table, dailyOpensByWebRule.get(), dailyOpensByAppGroupId.get());
    }));
    stateSubscriptions_.push_back(dailyOpensByWebRule.sink([this](const DailyOpensTable& table) {
        auto shared = std::make_shared<const DailyOpensTable>(table);
        publish([&](EngineSnapshot& snapshot) { snapshot.opensByWebRule = shared; });
        storeDailyOpens(dailyOpensByAppBundleId.get(), table, dailyOpensByAppGroupId.get());
    }));
    stateSubscriptions_.push_back(dailyOpensByAppGroupId.sink([this](const DailyOpensTable& table) {
        auto shared = std::make_shared<const DailyOpensTable>(table);
        publish([&](EngineSnapshot& snapshot) { snapshot.opensByGroupId = shared; });
        storeDailyOpens(dailyOpensByAppBundleId.get(), dailyOpensByWebRule.get(), table);
    }));

    siteBlocker_ = std::make_unique<SiteBlocker>(workspace_, scripting_, options.webSocketPort, center_, options.bridge);
    startListener();
    observeWebsiteUnlocked();
    siteBlocker_->setEngine(this);
    ConsoleTrace::write(QStringLiteral("appLaunchObserver registered"));

    const bool mayRewriteGroups = loadGroups();
    loadDailyOpens();
    // The stored list is rewritten in the current form at every start; an unreadable one only once it was kept
    // aside.
    if (mayRewriteGroups) {
        saveGroups();
    }

    if (auto* application = QCoreApplication::instance()) {
        const LivenessToken::Watch alive = liveness_.watch();
        terminateConnection_ = QObject::connect(application, &QCoreApplication::aboutToQuit, [this, alive] {
            if (alive.alive()) {
                saveDailyOpensOnTerminate();
            }
        });
    }
}

RizovOdurivState::~RizovOdurivState() {
    QObject::disconnect(terminateConnection_);
    appActivateObserver_.reset();
    kivoVerdictObserver_.reset();
    websiteUnlockedObserver_.reset();
    liveness_.invalidate();
    siteBlocker_.reset();
    settingsSubscriptions_.clear();
    stateSubscriptions_.clear();
    refreshTimers_.reset();
}

void RizovOdurivState::setGlobalSettings(RizovOdurivGlobalSettings* settings) {
    settingsSubscriptions_.clear();
    globalSettings_ = settings;
    if (settings) {
        // Subscribers see a new value before the settings object stores it, so each one edits its own field. Pages
        // are told only of a real change, once the decisions read it.
        settingsSubscriptions_.push_back(settings->blockingDisabledUntil.sink([this](const std::optional<Date>& until) {
            if (snapshot()->settings.blockingDisabledUntil == until) {
                return;
            }
            publish([&](EngineSnapshot& snapshot) { snapshot.settings.blockingDisabledUntil = until; });
            refreshTimers_->quickDisableUntil(until);
            broadcastRefreshConfig();
        }));
        settingsSubscriptions_.push_back(settings->hideStreaks.sink([this](const bool& hide) {
            if (snapshot()->settings.hideStreaks == hide) {
                return;
            }
            publish([&](EngineSnapshot& snapshot) { snapshot.settings.hideStreaks = hide; });
            broadcastRefreshConfig();
        }));
        settingsSubscriptions_.push_back(settings->countOpenSelectedOptionIndex.sink([this](const int& option) {
            if (snapshot()->settings.countOpenSelectedOptionIndex == option) {
                return;
            }
            publish([&](EngineSnapshot& snapshot) { snapshot.settings.countOpenSelectedOptionIndex = option; });
            broadcastRefreshConfig();
        }));
    }
    publishSettings();
    refreshTimers_->quickDisableUntil(snapshot()->settings.blockingDisabledUntil);
}

void RizovOdurivState::publishSettings() {
    SettingsView view;
    if (globalSettings_) {
        view.present = true;
        view.countOpenSelectedOptionIndex = globalSettings_->countOpenSelectedOptionIndex.get();
        view.hideStreaks = globalSettings_->hideStreaks.get();
        view.blockingDisabledUntil = globalSettings_->blockingDisabledUntil.get();
    }
    publish([&](EngineSnapshot& snapshot) { snapshot.settings = view; });
}

void RizovOdurivState::publish(const std::function<void(EngineSnapshot&)>& edit) {
    std::lock_guard lock(snapshotMutex_);
    auto next = std::make_shared<EngineSnapshot>(*snapshot_);
    edit(*next);
    snapshot_ = std::move(next);
}

std::shared_ptr<const EngineSnapshot> RizovOdurivState::snapshot() const {
    std::lock_guard lock(snapshotMutex_);
    return snapshot_;
}

KivoMac& RizovOdurivState::kivo() const {
    return options_.kivo ? *options_.kivo : KivoMac::shared();
}

DecisionServices RizovOdurivState::decisionServices() const {
    return {kivo(), options_.signIn ? *options_.signIn : SignInFlow::shared(), suite_,
            options_.adultSites ? options_.adultSites : &AdultSiteList::shared};
}

WebsiteDecision RizovOdurivState::decision(const EngineSnapshot& snapshot, const DecisionServices& services) const {
    return WebsiteDecision(snapshot, services, Clock::current().now(), Calendar::current());
}

// --- Observers ---

void RizovOdurivState::startListener() {
    ConsoleTrace::write(QStringLiteral("start listener"));
    appActivateObserver_ = workspace_.didActivateApplication.connect([this](const RunningApplication& application) {
        if (!application.bundleIdentifier.isEmpty() && !application.localizedName.isEmpty()) {
            appActivated(application, application.bundleIdentifier, application.localizedName, true);
        }
    });
    const LivenessToken::Watch alive = liveness_.watch();
    kivoVerdictObserver_ = center_.addObserver(
        QString::fromLatin1(KivoMac::kVerdictsChangedNotification),
        [this, alive](const Notification&) {
            if (alive.alive()) {
                onKivoVerdictsChanged();
            }
        },
        &RunLoop::main());
}

void RizovOdurivState::onKivoVerdictsChanged() {
    if (const auto front = workspace_.frontmostApplication()) {
        if (!front->bundleIdentifier.isEmpty() && !front->localizedName.isEmpty()) {
            appActivated(*front, front->bundleIdentifier, front->localizedName, false);
        }
    }
    closeStaleBlockWindows();
    broadcastRefreshConfig();
}

void RizovOdurivState::observeWebsiteUnlocked() {
    const LivenessToken::Watch alive = liveness_.watch();
    websiteUnlockedObserver_ = center_.addObserver(
        QString::fromLatin1(BrowserNotifications::websiteUnlocked),
        [this, alive](const Notification& notification) {
            const QVariant url = notification.userInfo.value(QString::fromLatin1(BrowserNotifications::urlKey));
            if (!alive || url.typeId() != QMetaType::QString) {
                return;
            }
            ConsoleTrace::write(QStringLiteral("url unlocked ") + withoutQueryAndFragment(url.toString()));
            unlockWebsite(url.toString());
        },
        &RunLoop::main());
}

// --- Application road ---

bool RizovOdurivState::isOwnBundleIdentifier(const QString& bundleId) {
    return std::any_of(std::begin(kOwnBundleIdentifiers), std::end(kOwnBundleIdentifiers),
                       [&](const char* own) { return bundleId == QLatin1String(own); });
}

std::vector<QString> RizovOdurivState::ownBundleIdentifiers() {
    return std::vector<QString>(std::begin(kOwnBundleIdentifiers), std::end(kOwnBundleIdentifiers));
}

void RizovOdurivState::appActivated(const RunningApplication& application, const QString& bundleId, const QString& name,
                                    bool postAppOpened) {
    if (postAppOpened) {
        center_.post(QString::fromLatin1(BrowserNotifications::appOpened),
                     {{QString::fromLatin1(BrowserNotifications::appNameKey), name},
                      {QString::fromLatin1(BrowserNotifications::bundleIdKey), bundleId}});
    }
    if (snapshot()->settings.isBlockingDisabled(Clock::current().now())) {
        // Quick disable: only an engaged Kivo may still pause, and not even that when quick disable covers Kivos.
        if (isOwnBundleIdentifier(bundleId) || suite_.boolForKey(QString::fromLatin1(kQuickDisableKivosKey))) {
            return;
        }
        auto kivoConfig = kivo().pauseConfigForApp(bundleId, name);
        if (!kivoConfig) {
            return;
        }
        pauseConfig.set(std::move(kivoConfig));
    } else {
        ConsoleTrace::write(QStringLiteral("bundleId ") + bundleId);
        if (isOwnBundleIdentifier(bundleId)) {
            return;
        }
        pauseConfig.set(pauseConfigForApp(application, bundleId, name));
    }
    const std::optional<PauseConfig> config = pauseConfig.get();
    if (!config || !config->activePause) {
        return;
    }
    if (BlockWindowManager::shared().hasWindow(bundleId)) {
        // One block window per application: bring the open one back instead of asking for a second.
        const LivenessToken::Watch alive = liveness_.watch();
        RunLoop::main().post([this, alive, bundleId, application] {
            if (alive.alive()) {
                raiseBlockWindow(bundleId, application);
            }
        });
        return;
    }
    center_.post(QString::fromLatin1(kShouldActivateBlockScreen),
                 {{QString::fromLatin1(kPauseConfigKey), QVariant::fromValue(*config)}});
}

void RizovOdurivState::raiseBlockWindow(const QString& bundleId, const RunningApplication& application) {
    BlockWindowManager::shared().raiseWindow(bundleId);
    workspace_.hide(application);
}

std::optional<PauseConfig> RizovOdurivState::pauseConfigForApp(const RunningApplication& application, const QString& bundleId,
                                                               const QString& name) {
    if (auto config = pauseConfigForBundleId(bundleId, name)) {
        return config;
    }
    const auto address = webAppURL(application);
    if (!address) {
        return std::nullopt;
    }
    auto config = getBlockingConfigFromSite(*address);
    if (!config) {
        return std::nullopt;
    }
    if (isUnlocked(bundleId) && isSiteAllowed(*address)) {
        return std::nullopt;
    }
    config->name = name;
    config->bundleId = bundleId;
    return config;
}

std::optional<PauseConfig> RizovOdurivState::pauseConfigForBundleId(const QString& bundleId, const QString& name) {
    if (auto kivoConfig = kivo().pauseConfigForApp(bundleId, name)) {
        return kivoConfig;
    }
    const Date now = Clock::current().now();
    const Calendar calendar = Calendar::current();
    for (const RizovOdurivInstance& group : rizovOdurivInstances.get()) {
        if (!group.isActive(now, calendar) || !listsApp(group, bundleId)) {
            continue;
        }
        if (isAppUnlockedOrUngrouped(bundleId)) {
            // An unlocked application is only held back by a strict time window of the group.
            const auto windows = group.validTimeWindows();
            if (!windows || !TimeWindows::isStrictActive(*windows, now, calendar)) {
                continue;
            }
        }
        const bool strict = group.isStrictBlocked(now, calendar);
        if (!strict && kivo().nearbyKivoListsApp(bundleId)) {
            continue;
        }
        const QString groupId = uuidString(group.id);
        const auto [opens, goal] = todaysOpensAndGoal(bundleId, groupId);
        PauseConfig config;
        config.activePause = true;
        config.name = name;
        config.bundleId = bundleId;
        config.pauseTimeSeconds = GroupSettingOptions::pauseSeconds(group.pauseTimeIndex, group.customPauseTime);
        config.unlockTimeSeconds = group.unlockSeconds();
        config.groupId = groupId;
        config.message = GroupPauseValues::message(group);
        config.todaysOpens = opens;
        config.dailyOpenGoal = goal;
        config.blocked = (group.blockAfterMaxOpens && GroupSettingOptions::dailyOpenGoalReached(goal, opens)) || strict;
        config.isFullBlock = strict;
        config.streak = GroupPauseValues::streak(group, now, calendar);
        config.alternativeExerciseIndex = group.alternativeExerciseIndex;
        config.breathingTimeIndex = group.breathingTimeIndex;
        config.passwordNumberIndex = group.passwordNumberIndex;
        config.customPasswordCount = 0;
        config.passwordIncreasePerOpen = group.passwordIncreasePerOpen;
        config.hideStreaks = false;
        return config;
    }
    return std::nullopt;
}

void RizovOdurivState::closeStaleBlockWindows() {
    BlockWindowManager& windows = BlockWindowManager::shared();
    const std::vector<QString> bundleIds = windows.activeBundleIds();
    if (bundleIds.empty()) {
        return;
    }
    std::optional<QString> reactivate;
    for (const QString& bundleId : bundleIds) {
        const auto running = workspace_.runningApplications(bundleId);
        if (!running.empty()) {
            if (pauseConfigForBundleId(bundleId, bundleId)) {
                continue;
            }
            if (const auto address = webAppURL(running.front())) {
                if (getBlockingConfigFromSite(*address) && !(isUnlocked(bundleId) && isSiteAllowed(*address))) {
                    continue;
                }
            }
        }
        if (pauseConfigForBundleId(bundleId, bundleId)) {
            continue;
        }
        if (windows.isKeyOrMainWindow(bundleId)) {
            reactivate = bundleId;
        }
        windows.closeWindow(bundleId);
    }
    if (reactivate) {
        const LivenessToken::Watch alive = liveness_.watch();
        RunLoop::main().postAfter(kReactivateDelay, [this, alive, bundleId = *reactivate] {
            if (alive.alive()) {
                activateApp(bundleId);
            }
        });
    }
}

void RizovOdurivState::activateApp(const QString& bundleId) {
    const auto running = workspace_.runningApplications(bundleId);
    if (!running.empty()) {
        workspace_.activate(running.front());
    }
}

// --- Website decision ---

std::optional<PauseConfig> RizovOdurivState::getBlockingConfigFromSite(const QString& address) const {
    const auto current = snapshot();
    const DecisionServices services = decisionServices();
    return decision(*current, services).blockingConfigFromSite(address);
}

std::optional<PauseConfig> RizovOdurivState::kivoBlockingConfig(const QString& address) const {
    const auto current = snapshot();
    const DecisionServices services = decisionServices();
    return decision(*current, services).kivoBlockingConfig(address);
}

std::optional<PriorityRuleMatch> RizovOdurivState::adultSiteMatch(const QString& address) const {
    const auto current = snapshot();
    const DecisionServices services = decisionServices();
    return decision(*current, services).adultSiteMatch(address);
}

std::optional<PriorityRuleMatch> RizovOdurivState::findPriorityRuleForURL(const QString& address) const {
    const auto current = snapshot();
    const DecisionServices services = decisionServices();
    return decision(*current, services).findPriorityRuleForURL(address);
}

bool RizovOdurivState::isSiteAllowed(const QString& address) const {
    const auto current = snapshot();
    const DecisionServices services = decisionServices();
    return decision(*current, services).isSiteAllowed(address);
}

std::optional<QString> RizovOdurivState::blockingSkipReason(const QString& address) const {
    const auto current = snapshot();
    const DecisionServices services = decisionServices();
    return decision(*current, services).blockingSkipReason(address);
}

std::optional<PauseConfig> RizovOdurivState::blockingConfigForSite(const QString& address) const {
    return getBlockingConfigFromSite(address);
}

bool RizovOdurivState::isBlockingSuspended() const {
    return snapshot()->settings.isBlockingDisabled(Clock::current().now()) && !kivo().isBlockingThroughQuickDisable();
}

void RizovOdurivState::broadcastRefreshConfig() {
    siteBlocker_->server().broadcastRefreshConfig();
}

}  // namespace plumloft
