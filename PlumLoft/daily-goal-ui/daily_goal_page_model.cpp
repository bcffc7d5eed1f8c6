#include "PlumLoft/daily-goal-ui/daily_goal_page_model.h"

#include <QVariantMap>
#include <algorithm>

#include "PlumLoft/daily-goal-ui/daily_goal_apps.h"
#include "PlumLoft/daily-goal-ui/daily_goal_item_names.h"
#include "PlumLoft/daily-goal-ui/daily_goal_menu_bar.h"
#include "PlumLoft/model/group_list_host.h"
#include "PlumLoft/model/websites_group_store.h"
#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "platform/analytics/logger.h"

namespace plumloft {

std::optional<DailyGoalOpenRequest>& DailyGoalPageModel::pendingOpen() {
    static std::optional<DailyGoalOpenRequest> request;
    return request;
}

void DailyGoalPageModel::requestOpen(DailyGoalOpenRequest request, NotificationCenter& center) {
    pendingOpen() = request;
    center.post(QString::fromLatin1(kDailyGoalOpenRequested));
}

DailyGoalPageModel::DailyGoalPageModel(Environment environment) : environment_(std::move(environment)) {
    showsSetup_.set(!environment_.settings.isOnboarded());
    NotificationCenter& center = environment_.center ? *environment_.center : NotificationCenter::defaultCenter();
    const LivenessToken::Watch alive = liveness_.watch();
    openRequested_ = center.addObserver(QString::fromLatin1(kDailyGoalOpenRequested), [this, alive](const Notification&) {
        if (alive.alive()) {
            applyPendingOpen();
        }
    });
    // Resetting the settings starts the set-up over while the page shows.
    onboarded_ = environment_.settings.observeIsOnboarded([this](bool onboarded) {
        if (!onboarded) {
            showsSetup_.set(true);
        }
    });
}

DailyGoalPageModel::Screen DailyGoalPageModel::screen() const {
    if (showsSetup()) {
        return Screen::setup;
    }
    return openDay() ? Screen::day : Screen::overview;
}

int DailyGoalPageModel::maxDaysAgo() const {
    return environment_.model.learningDays();
}

void DailyGoalPageModel::appeared() {
    environment_.model.sealPastDays();
    applyPendingOpen();
}

void DailyGoalPageModel::finishSetup() {
    showsSetup_.set(false);
    applyPendingOpen();
}

void DailyGoalPageModel::showDay(int daysAgo) {
    openDay_.set(daysAgo);
}

void DailyGoalPageModel::showOverview() {
    openDay_.set(std::nullopt);
}

void DailyGoalPageModel::setShowsSettings(bool shown) {
    showsSettings_.setIfChanged(shown);
}

void DailyGoalPageModel::applyPendingOpen() {
    // A request made during the set-up waits for its end.
    if (showsSetup() || !pendingOpen()) {
        return;
    }
    const DailyGoalOpenRequest request = *pendingOpen();
    pendingOpen().reset();
    openDay_.set(request.daysAgo);
}

std::vector<RizovOdurivInstance> DailyGoalPageModel::targetGroups(const ScreenTimeItem& item) const {
    std::vector<RizovOdurivInstance> targets;
    for (const RizovOdurivInstance& group : environment_.groups.groups()) {
        // An allow-list group would let the site through rather than block it.
        if (item.isApp() || !group.isAllowListMode()) {
            targets.push_back(group);
        }
    }
    return targets;
}

void DailyGoalPageModel::requestBlock(const ScreenTimeItem& item) {
    if (!targetGroups(item).empty()) {
        blocking_.set(item);
        return;
    }
    if (environment_.groups.groups().size() < kMaximumGroupCount) {
        pendingBlock_ = PendingBlock{item, AddWebsitesChoice::newGroup()};
        performPendingBlock();
    }
}

std::optional<DailyGoalPageModel::BlockChoiceSheet> DailyGoalPageModel::blockChoiceSheet() const {
    if (!*blocking_) {
        return std::nullopt;
    }
    const ScreenTimeItem& item = **blocking_;
    return BlockChoiceSheet{item, QStringLiteral("Block ") + dailyGoalItemName(item), targetGroups(item),
                            environment_.groups.groups().size() < kMaximumGroupCount};
}

void DailyGoalPageModel::chooseBlockTarget(const AddWebsitesChoice& choice) {
    if (!*blocking_) {
        return;
    }
    pendingBlock_ = PendingBlock{**blocking_, choice};
    blocking_.set(std::nullopt);
}

std::vector<RizovOdurivInstance> DailyGoalPageModel::groups() const {
    return environment_.groups.groups();
}

void DailyGoalPageModel::closeBlockChoice() {
    blocking_.set(std::nullopt);
}

void DailyGoalPageModel::blockChoiceDismissed() {
    performPendingBlock();
}

void DailyGoalPageModel::performPendingBlock() {
    if (!pendingBlock_) {
        return;
    }
    const PendingBlock block = *pendingBlock_;
    pendingBlock_.reset();
    if (block.item.isApp()) {
        performBlock(block.item, block.choice);
        return;
    }
    if (!environment_.requestAccess) {
        return;
    }
    const LivenessToken::Watch alive = liveness_.watch();
    environment_.requestAccess([this, alive, block] {
        if (alive.alive()) {
            performBlock(block.item, block.choice);
        }
    });
}

void DailyGoalPageModel::performBlock(const ScreenTimeItem& item, const AddWebsitesChoice& choice) {
    if (choice.existingGroup) {
        const auto& groups = environment_.groups.groups();
        const bool exists =
            std::any_of(groups.begin(), groups.end(), [&](const auto& group) { return group.id == *choice.existingGroup; });
        if (exists) {
            addDailyGoalItemToGroup(item, *choice.existingGroup, environment_.groups, environment_.apps, false);
        }
        return;
    }
    const std::optional<QUuid> id = environment_.onAddGroup ? environment_.onAddGroup() : std::nullopt;
    if (!id) {
        return;
    }
    addDailyGoalItemToGroup(item, *id, environment_.groups, environment_.apps, true);
    if (environment_.onOpenGroup) {
        environment_.onOpenGroup(*id);
    }
}

void addDailyGoalItemToGroup(const ScreenTimeItem& item, const QUuid& groupId, GroupListHost& groups, DailyGoalApps& apps,
                             bool newGroup) {
    const WebsitesGroupStore store(groups, groupId);
    QString kind;
    if (item.isSite()) {
        Logger::logEvent(QStringLiteral("siteAdded"), {{QStringLiteral("name"), item.text}}, true);
        store.addSite({}, item.text);
        kind = QStringLiteral("site");
    } else {
        const std::optional<QString> location = apps.location(item.text);
        if (!location) {
            return;
        }
        const QString name = apps.displayName(item.text);
        Logger::logEvent(QStringLiteral("appAdded"), {{QStringLiteral("name"), name}}, true);
        store.update({}, [&](RizovOdurivInstance& group) {
            const bool listed =
                std::any_of(group.apps.begin(), group.apps.end(), [&](const auto& app) { return app.appBundle == item.text; });
            if (!listed) {
                group.apps.push_back(BlockedAppInfo::make(*location, name, item.text));
            }
        });
        kind = QStringLiteral("app");
    }
    Logger::logEvent(QStringLiteral("dailyGoalBlocked"),
                     {{QStringLiteral("kind"), kind},
                      {QStringLiteral("group"), newGroup ? QStringLiteral("new") : QStringLiteral("existing")}},
                     false);
}

}  // namespace plumloft
