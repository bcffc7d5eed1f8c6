#include "PlumLoft/daily-goal-ui/daily_goal_productive_picker_model.h"

#include <algorithm>

#include "PlumLoft/daily-goal-ui/daily_goal_apps.h"
#include "PlumLoft/model/favicon_host.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/model/site_input.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "platform/workspace/workspace.h"

namespace plumloft {
namespace {

bool contains(const std::vector<QString>& list, const QString& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

QString countText(qsizetype count, const char* one, const char* many) {
    return count == 1 ? QString::fromLatin1(one) : QStringLiteral("%1 ").arg(count) + QString::fromLatin1(many);
}

}  // namespace

std::vector<QString> installedSuggestedApps(const Workspace& workspace) {
    std::vector<QString> installed;
    for (const char* id : kSuggestedProductiveApps) {
        const QString bundleId = QString::fromLatin1(id);
        if (workspace.applicationLocation(bundleId)) {
            installed.push_back(bundleId);
        }
    }
    return installed;
}

std::optional<QString> suggestedSiteLabel(const QString& host) {
    for (const auto& site : kSuggestedProductiveSites) {
        if (host == QLatin1String(site.host)) {
            return QString::fromLatin1(site.label);
        }
    }
    return std::nullopt;
}

std::vector<QString> pickerAppList(const std::vector<QString>& installed, const QStringList& addedApps) {
    std::vector<QString> list = installed;
    for (const QString& app : addedApps) {
        if (!contains(installed, app)) {
            list.push_back(app);
        }
    }
    return list;
}

std::vector<QString> pickerSiteList(const QStringList& addedSites) {
    std::vector<QString> list;
    for (const auto& site : kSuggestedProductiveSites) {
        list.push_back(QString::fromLatin1(site.host));
    }
    const size_t suggested = list.size();
    for (const QString& site : addedSites) {
        if (std::find(list.begin(), list.begin() + suggested, site) == list.begin() + suggested) {
            list.push_back(site);
        }
    }
    return list;
}

QString productiveSummaryText(const DailyGoalSettings& settings) {
    QStringList parts;
    if (const qsizetype apps = settings.productiveApps().size(); apps > 0) {
        parts << countText(apps, "1 app", "apps");
    }
    if (const qsizetype sites = settings.productiveSites().size(); sites > 0) {
        parts << countText(sites, "1 website", "websites");
    }
    return parts.isEmpty() ? QStringLiteral("None") : parts.join(QStringLiteral(", "));
}

DailyGoalProductivePickerModel::DailyGoalProductivePickerModel(DailyGoalSettings& settings, DailyGoalApps& apps,
                                                               RizovOdurivGlobalSettings* globalSettings)
    : settings_(settings), apps_(apps), globalSettings_(globalSettings), installed_(installedSuggestedApps(apps.workspace())) {}

std::vector<DailyGoalProductivePickerModel::AppTile> DailyGoalProductivePickerModel::appTiles() const {
    std::vector<AppTile> tiles;
    for (const QString& bundleId : pickerAppList(installed_, settings_.addedApps())) {
        tiles.push_back({bundleId, apps_.displayName(bundleId), settings_.productiveApps().contains(bundleId)});
    }
    return tiles;
}

std::vector<DailyGoalProductivePickerModel::SiteChip> DailyGoalProductivePickerModel::siteChips() const {
    std::vector<SiteChip> chips;
    for (const QString& host : pickerSiteList(settings_.addedSites())) {
        chips.push_back({host, suggestedSiteLabel(host).value_or(host), settings_.productiveSites().contains(host)});
    }
    return chips;
}

void DailyGoalProductivePickerModel::toggleApp(const QString& bundleId) {
    settings_.setProductiveApp(bundleId, !settings_.productiveApps().contains(bundleId));
}

void DailyGoalProductivePickerModel::toggleSite(const QString& host) {
    settings_.setProductiveSite(host, !settings_.productiveSites().contains(host));
}

bool DailyGoalProductivePickerModel::submitNewSite() {
    const std::optional<QString> typed = normalizeSiteInput(newSite());
    const std::optional<QString> host = typed ? normalizedFaviconHost(*typed) : std::nullopt;
    if (!host) {
        return false;
    }
    setNewSite(QString());
    if (!contains(pickerSiteList(settings_.addedSites()), *host)) {
        settings_.setAddedSites(settings_.addedSites() + QStringList{*host});
    }
    settings_.setProductiveSite(*host, true);
    return true;
}

void DailyGoalProductivePickerModel::willChooseApplication() {
    setSubWindowFlag_ = globalSettings_ != nullptr;
    if (globalSettings_) {
        globalSettings_->processingOnSubWindow.set(true);
    }
}

void DailyGoalProductivePickerModel::applicationChosen(const std::optional<QString>& bundleId) {
    if (setSubWindowFlag_ && globalSettings_) {
        globalSettings_->clearSubWindowFlagSoon();
    }
    setSubWindowFlag_ = false;
    if (!bundleId || bundleId->isEmpty()) {
        return;
    }
    if (!contains(installed_, *bundleId) && !settings_.addedApps().contains(*bundleId)) {
        settings_.setAddedApps(settings_.addedApps() + QStringList{*bundleId});
    }
    settings_.setProductiveApp(*bundleId, true);
}

}  // namespace plumloft
