#include "PlumLoft/main-window/first_run.h"

#include <algorithm>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "PlumLoft/model/site_input.h"
#include "PlumLoft/model/websites_group_store.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

std::vector<RizovOdurivInstance> readStoredGroups(const Defaults& suite) {
    const std::optional<QByteArray> stored = suite.dataForKey(QString::fromLatin1(GroupListDocument::kDefaultsKey));
    if (!stored) {
        return {};
    }
    return GroupListDocument::decode(*stored).value_or(std::vector<RizovOdurivInstance>{});
}

bool shouldShowFirstRun(Defaults& suite, const RizovOdurivState* engine) {
    if (suite.boolForKey(QString::fromLatin1(kFirstRunForceShowKey))) {
        return true;
    }
    if (suite.boolForKey(QString::fromLatin1(kFirstRunCompletedKey))) {
        return false;
    }
    const std::vector<RizovOdurivInstance> groups = engine ? engine->rizovOdurivInstances.get() : readStoredGroups(suite);
    if (std::any_of(groups.begin(), groups.end(), [](const RizovOdurivInstance& g) { return !g.customSites.empty(); })) {
        suite.setBool(QString::fromLatin1(kFirstRunCompletedKey), true);
        return false;
    }
    return true;
}

FirstRunModel::FirstRunModel(RizovOdurivState& engine, Defaults& suite, std::function<void()> onFinish)
    : engine_(engine), suite_(suite), onFinish_(std::move(onFinish)) {
    const std::vector<QString>& suggested = suggestedSites();
    sites.set(suggested);
    picked.set(std::set<QString>(suggested.begin(), suggested.begin() + 3));
}

const std::vector<QString>& FirstRunModel::suggestedSites() {
    static const std::vector<QString> sites = {
        QStringLiteral("youtube.com"),   QStringLiteral("reddit.com"),   QStringLiteral("x.com"),
        QStringLiteral("instagram.com"), QStringLiteral("facebook.com"), QStringLiteral("tiktok.com"),
        QStringLiteral("twitch.tv"),     QStringLiteral("netflix.com"),  QStringLiteral("news.ycombinator.com"),
        QStringLiteral("amazon.com"),
    };
    return sites;
}

std::vector<QString> FirstRunModel::pickedSites() const {
    std::vector<QString> list;
    for (const QString& site : sites.get()) {
        if (picked->contains(site)) {
            list.push_back(site);
        }
    }
    return list;
}

bool FirstRunModel::continueEnabled() const {
    return !pickedSites().empty() || normalizeSiteInput(*newSite).has_value();
}

void FirstRunModel::shown() const {
    Logger::logPlainEvent(QStringLiteral("redesignFirstRunShown"));
    log(LogCategory::SETT, QStringLiteral("First run shown"));
}

void FirstRunModel::toggleSite(const QString& site) {
    picked.modify([&](std::set<QString>& set) {
        if (!set.erase(site)) {
            set.insert(site);
        }
    });
}

QString FirstRunModel::typedSiteMessage() const {
    if (rejectedSite->isEmpty() || *rejectedSite != *newSite) {
        return {};
    }
    return QStringLiteral("\u201C%1\u201D is not a website address. Type one like example.com.").arg(rejectedSite->trimmed());
}

void FirstRunModel::addTypedSite() {
    const std::optional<QString> site = normalizeSiteInput(*newSite);
    if (!site) {
        // Blank text is simply nothing typed; anything else is said to be no website rather than dropped.
        if (!newSite->trimmed().isEmpty()) {
            rejectedSite.set(*newSite);
        }
        return;
    }
    if (std::find(sites->begin(), sites->end(), *site) == sites->end()) {
        sites.modify([&](std::vector<QString>& list) { list.push_back(*site); });
    }
    picked.modify([&](std::set<QString>& set) { set.insert(*site); });
    newSite.set(QString());
}

void FirstRunModel::continueFromWebsites() {
    if (!newSite->trimmed().isEmpty() && !normalizeSiteInput(*newSite)) {
        // Going on would drop what the user typed without a word: stay and say why.
        rejectedSite.set(*newSite);
        return;
    }
    std::vector<QString> list = pickedSites();
    if (const std::optional<QString> typed = normalizeSiteInput(*newSite);
        typed && std::find(list.begin(), list.end(), *typed) == list.end()) {
        list.push_back(*typed);
    }
    addTypedSite();
    groupId = saveSites(list, engine_, groupId);
    step.set(Step::browsers);
}

void FirstRunModel::skipWebsites() {
    log(LogCategory::SETT, QStringLiteral("First run: websites skipped"));
    Logger::logPlainEvent(QStringLiteral("redesignFirstRunWebsitesSkipped"));
    step.set(Step::browsers);
}

void FirstRunModel::back() {
    step.set(Step::websites);
}

void FirstRunModel::finish(bool browsersSkipped) {
    log(LogCategory::SETT, QStringLiteral("First run finished (browsers %1)")
                               .arg(browsersSkipped ? QStringLiteral("skipped") : QStringLiteral("continued")));
    Logger::logEvent(QStringLiteral("redesignFirstRunCompleted"), {{QStringLiteral("browsersSkipped"), browsersSkipped}});
    suite_.setBool(QString::fromLatin1(kFirstRunCompletedKey), true);
    suite_.remove(QString::fromLatin1(kFirstRunForceShowKey));
    onFinish_();
}

std::optional<QUuid> FirstRunModel::saveSites(const std::vector<QString>& sites, RizovOdurivState& engine,
                                              const std::optional<QUuid>& remembered) {
    if (sites.empty()) {
        return remembered;
    }
    std::vector<RizovOdurivInstance> groups = engine.rizovOdurivInstances.get();
    auto target = groups.end();
    if (remembered) {
        target = std::find_if(groups.begin(), groups.end(), [&](const RizovOdurivInstance& g) { return g.id == *remembered; });
    }
    if (target == groups.end()) {
        target = std::find_if(groups.begin(), groups.end(),
                              [](const RizovOdurivInstance& g) { return g.customSites.empty() && g.apps.empty(); });
    }
    if (target == groups.end()) {
        if (groups.size() >= kMaximumGroupCount) {
            log(LogCategory::SETT, QStringLiteral("Add websites ignored: 10 groups"));
            return remembered;
        }
        groups.emplace_back();
        target = groups.end() - 1;
    }
    const auto position = static_cast<size_t>(target - groups.begin());

    std::vector<QString> added;
    std::vector<MatchedSiteInfo> rules;
    for (const QString& site : sites) {
        const auto& existing = target->customSites;
        if (std::none_of(existing.begin(), existing.end(), [&](const MatchedSiteInfo& r) { return r.pattern == site; })) {
            added.push_back(site);
        }
        rules.push_back(MatchedSiteInfo::make(URLRuleType::contains, site, RuleAction::block));
    }
    target->customSites = std::move(rules);
    const QUuid id = target->id;
    // One assignment of the list (which re-checks conflicts), one save, which also tells every page to ask again.
    engine.rizovOdurivInstances.set(std::move(groups));
    engine.checkGroupConflicts();
    engine.index.set(static_cast<int>(position));
    engine.saveGroups();

    for (const QString& site : added) {
        Logger::logEvent(QStringLiteral("siteAdded"), {{QStringLiteral("name"), site}}, true);
    }
    Logger::logEvent(QStringLiteral("redesignFirstRunGroupSaved"),
                     {{QStringLiteral("sites"), static_cast<qint64>(sites.size())}});
    log(LogCategory::SETT, QStringLiteral("First run: group %1 now limits %2 websites").arg(position + 1).arg(sites.size()));
    return id;
}

}  // namespace plumloft
