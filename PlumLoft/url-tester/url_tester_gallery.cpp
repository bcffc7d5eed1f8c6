#include "PlumLoft/url-tester/url_tester_gallery.h"

#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/gallery_page.h"
#include "PlumLoft/url-tester/url_tester_view.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

RuleWithGroup entry(const MatchedSiteInfo& rule, const QString& group, int index, bool active, bool adult = false) {
    return {rule, group, index, active, adult};
}

URLTestResults addAll(URLTestResults results, const std::vector<RuleWithGroup>& matches) {
    for (const RuleWithGroup& match : matches) {
        results.matchGroups.push_back(results.allEnabledRulesWithGroups.size());
        results.allEnabledRulesWithGroups.push_back(match);
        results.matchingRules.push_back(match.rule);
    }
    if (!matches.empty()) {
        results.winningRuleGroup = matches.front();
        results.winningRule = matches.front().rule;
    }
    return results;
}

std::vector<std::pair<QString, URLTestResults>> sampleAnswers() {
    const MatchedSiteInfo news = MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("news"), RuleAction::block, true);
    const MatchedSiteInfo page =
        MatchedSiteInfo::make(URLRuleType::prefix, QStringLiteral("https://news.example/"), RuleAction::allow);
    MatchedSiteInfo adult = MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("adult.example"), RuleAction::block);
    adult.id = QStringLiteral("adult:adult.example");
    RizovOdurivInstance work;
    work.groupName = QStringLiteral("Work hours");

    const URLTestResults ranked =
        addAll({}, {entry(news, QStringLiteral("Evenings"), 0, true), entry(page, QStringLiteral("Reading"), 1, false)});
    URLTestResults whitelisted;
    whitelisted.enabledWhitelistGroup = WhitelistGroupInfo{2, work, work.groupName, true};
    URLTestResults kivo = ranked;
    kivo.kivoVerdict = KivoTestVerdict{QStringLiteral("Desk"), std::nullopt};
    return {{QStringLiteral("Winner and lower-priority match"), ranked},
            {QStringLiteral("Adult match"), addAll({}, {entry(adult, QStringLiteral("Focus"), 0, true, true)})},
            {QStringLiteral("Allow-list group decides"), whitelisted},
            {QStringLiteral("Kivo verdict"), kivo},
            {QStringLiteral("No match"), URLTestResults{}}};
}

}  // namespace

std::vector<GalleryEntry> urlTesterGalleryEntries(RizovOdurivState& engine) {
    RizovOdurivState* shown = &engine;
    return {{QStringLiteral("URL tester"), [shown] { return URLTesterPage(*shown); }},
            {QStringLiteral("URL tester results"), [] {
                 const auto theme = std::make_shared<AppConfig>();
                 Views cards;
                 for (const auto& [title, results] : sampleAnswers()) {
                     cards.push_back(GalleryCard(title, URLTestResultsView(results).padding(), 660));
                 }
                 return ScrollView(VStack(HorizontalAlignment::leading(), 16, std::move(cards)).padding(20))
                     .background(View(*theme->mainThemeBackgroundColor));
             }}};
}

}  // namespace plumloft
