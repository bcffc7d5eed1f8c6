#include "PlumLoft/legacy-settings/apps_sites_model.h"

#include <algorithm>
#include <cstdio>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "platform/analytics/logger.h"

namespace plumloft {

AppsSitesModel::AppsSitesModel(LegacyGroupEdits& edits, RizovOdurivGlobalSettings& settings,
                               PresentApplicationPicker presentPicker)
    : edits_(edits), settings_(settings), presentPicker_(std::move(presentPicker)) {
    ruleList_ = std::make_unique<URLRuleListModel>(ruleListOwner());
}

URLRuleListModel::Owner AppsSitesModel::ruleListOwner() {
    return {[this] { return rules(); }, [this](std::vector<MatchedSiteInfo>, const RuleListChange& change) { setRules(change); },
            [this](const QString& ruleId) { removeSite(ruleId); }, [this] { return isAllowListMode(); }};
}

// --- Apps ---

std::vector<BlockedAppInfo> AppsSitesModel::apps() const {
    const auto group = edits_.selectedGroup();
    return group ? group->apps : std::vector<BlockedAppInfo>{};
}

void AppsSitesModel::addApp() {
    settings_.processingOnSubWindow.set(true);
    presentPicker_([this, settings = &settings_, target = edits_.selectedTarget(),
                    alive = liveness_.watch()](const std::optional<BlockedAppInfo>& picked) {
        if (alive.alive()) {
            addPickedApp(target, picked);
        } else {
            settings->clearSubWindowFlagSoon();
        }
    });
}

void AppsSitesModel::addPickedApp(const std::optional<LegacyEditTarget>& target, const std::optional<BlockedAppInfo>& picked) {
    settings_.clearSubWindowFlagSoon();
    if (!picked) {
        std::printf("No app was selected or an error occurred.\n");
        return;
    }
    const auto group = target ? target->group() : std::nullopt;
    if (!group) {
        return;
    }
    std::printf("Selected App: %s, Bundle ID: %s\n", qPrintable(picked->appName), qPrintable(picked->appBundle));
    if (std::any_of(group->apps.begin(), group->apps.end(),
                    [&](const BlockedAppInfo& app) { return app.appBundle == picked->appBundle; })) {
        std::printf("App is already in the list: %s\n", qPrintable(picked->appName));
        return;
    }
    target->write([&picked](RizovOdurivInstance& g) { g.apps.push_back(*picked); });
    Logger::logEvent(QStringLiteral("appAdded"), {{QStringLiteral("name"), picked->appName}}, true);
}

void AppsSitesModel::removeApp(const BlockedAppInfo& app) {
    edits_.edit(false, [engine = &edits_.engine(), bundle = app.appBundle](const LegacyEditTarget& target) {
        if (const auto position = target.position()) {
            engine->removeApps(bundle, *position);
        }
    });
}

// --- Sites ---

bool AppsSitesModel::isAllowListMode() const {
    const auto group = edits_.selectedGroup();
    return group && group->bool9;
}

void AppsSitesModel::setAllowListMode(bool on) {
    edits_.edit(on, [on](const LegacyEditTarget& target) {
        if (target.write([on](RizovOdurivInstance& g) { g.bool9 = on; })) {
            Logger::logEvent(QStringLiteral("group_type"),
                             {{QStringLiteral("type"), on ? QStringLiteral("White List") : QStringLiteral("Restrict List")}});
        }
    });
}

bool AppsSitesModel::adultSitesBlocked() const {
    const auto group = edits_.selectedGroup();
    return group && group->bool1;
}

void AppsSitesModel::setAdultSiteBlock(bool on) {
    edits_.edit(on, [on](const LegacyEditTarget& target) { target.write([on](RizovOdurivInstance& g) { g.bool1 = on; }); });
}

std::vector<MatchedSiteInfo> AppsSitesModel::rules() const {
    const auto group = edits_.selectedGroup();
    return group ? group->customSites : std::vector<MatchedSiteInfo>{};
}

void AppsSitesModel::setRules(const RuleListChange& change) {
    // An allow rule opens sites, so adding one always asks; an edit asks unless it leaves a block rule on a new
    // group. The change is made again on the group as it is when it runs.
    const bool atOnce = change.kind == RuleListChange::Kind::added
                            ? change.rule.action == RuleAction::block
                            : edits_.isNewGroup() && change.rule.action == RuleAction::block;
    const auto target = edits_.selectedTarget();
    if (!target) {
        return;
    }
    const auto apply = [target = *target, change] {
        target.write([&change](RizovOdurivInstance& g) {
            if (change.kind == RuleListChange::Kind::added) {
                g.customSites.push_back(change.rule);
                return;
            }
            const auto edited = std::find_if(g.customSites.begin(), g.customSites.end(),
                                             [&](const MatchedSiteInfo& r) { return r.id == change.previous->id; });
            if (edited != g.customSites.end()) {
                *edited = change.rule;
            }
        });
    };
    // Not edits_.edit: a new group does not let an allow rule through.
    if (atOnce) {
        apply();
    } else {
        edits_.requestAccess()(apply);
    }
}

void AppsSitesModel::removeSite(const QString& ruleId) {
    const auto rule = [&]() -> std::optional<MatchedSiteInfo> {
        for (const MatchedSiteInfo& r : rules()) {
            if (r.id == ruleId) {
                return r;
            }
        }
        return std::nullopt;
    }();
    // Removing an allow rule closes sites: it never asks.
    const bool keepsStrictness = rule && rule->action == RuleAction::allow;
    edits_.edit(keepsStrictness, [engine = &edits_.engine(), ruleId](const LegacyEditTarget& target) {
        if (const auto position = target.position()) {
            engine->removeWebsites(ruleId, *position);
        }
    });
}

}  // namespace plumloft
