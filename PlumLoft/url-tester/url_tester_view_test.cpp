#include "PlumLoft/url-tester/url_tester_view.h"

#include <gtest/gtest.h>

#include "PlumLoft/blocking/testing/engine_fixture.h"
#include "PlumLoft/group-editor/group_editor_sheets.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "PlumLoft/url-tester/url_test_result_rows.h"
#include "viewkit/testing/golden_image.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using testing::group;
using testing::rule;
using viewkit::Key;
using viewkit::testing::HeadlessHost;
using viewkit::testing::Query;

MatchedSiteInfo matched(URLRuleType type, const QString& pattern, bool highPriority = false) {
    return rule(type, pattern, RuleAction::block, highPriority);
}

RuleWithGroup entry(const MatchedSiteInfo& rule, int index) {
    return {rule, QStringLiteral("Group %1").arg(index), index, true, false};
}

// An answer with `count` matches, each in its own group.
URLTestResults answer(int count) {
    URLTestResults results;
    for (int i = 0; i < count; ++i) {
        const MatchedSiteInfo made = matched(URLRuleType::contains, QStringLiteral("m%1").arg(i));
        results.matchingRules.push_back(made);
        results.allEnabledRulesWithGroups.push_back(entry(made, i));
        results.matchGroups.push_back(static_cast<size_t>(i));
    }
    if (count > 0) {
        results.winningRule = results.matchingRules.front();
        results.winningRuleGroup = results.allEnabledRulesWithGroups.front();
    }
    return results;
}

URLTestResults withWhitelist(URLTestResults results) {
    results.enabledWhitelistGroup = WhitelistGroupInfo{7, RizovOdurivInstance{}, QStringLiteral("Work"), true};
    return results;
}

URLTestResults withKivo(URLTestResults results) {
    results.kivoVerdict = KivoTestVerdict{QStringLiteral("Desk"), QStringLiteral("news")};
    return results;
}

TEST(URLTestResultsPlanTest, ChoosesTheBlocksOfAnAnswer) {
    using Lead = URLTestResultsPlan::Lead;
    struct Case {
        const char* name;
        URLTestResults results;
        Lead lead;
        // Absent: no lower-priority list.
        std::optional<QString> heading;
        std::vector<size_t> rows;
        bool whitelistWins;
    };
    const QString lower = QStringLiteral("Lower Priority Matching Rules:");
    const QString blocked = QStringLiteral("Blocked by whitelist:");
    const Case cases[] = {
        {"one match alone", answer(1), Lead::winningRule, std::nullopt, {}, false},
        {"three matches", answer(3), Lead::winningRule, lower, {1, 2}, false},
        {"one match and an allow-list group", withWhitelist(answer(1)), Lead::winningRule, blocked, {}, false},
        {"no match and an allow-list group", withWhitelist(answer(0)), Lead::none, blocked, {}, true},
        {"nothing at all", answer(0), Lead::noMatch, std::nullopt, {}, false},
        {"a Kivo verdict alone", withKivo(answer(0)), Lead::kivoVerdict, std::nullopt, {}, false},
        {"a Kivo verdict lists every match", withKivo(answer(2)), Lead::kivoVerdict, lower, {0, 1}, false},
        {"a Kivo verdict and an allow-list group", withKivo(withWhitelist(answer(0))), Lead::kivoVerdict, lower, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const URLTestResultsPlan plan = planResults(c.results);
        EXPECT_EQ(plan.lead, c.lead);
        ASSERT_EQ(plan.lowerPriority.has_value(), c.heading.has_value());
        if (plan.lowerPriority) {
            EXPECT_EQ(plan.lowerPriority->heading, *c.heading);
            EXPECT_EQ(plan.lowerPriority->rows, c.rows);
            EXPECT_EQ(plan.lowerPriority->showsWhitelistGroup, c.results.enabledWhitelistGroup.has_value());
            EXPECT_EQ(plan.lowerPriority->whitelistGroupWins, c.whitelistWins);
        }
    }
}

TEST(URLTestResultRowsTest, ExplainsWhyARuleWon) {
    struct Case {
        MatchedSiteInfo rule;
        bool adult;
        QString expected;
    };
    const Case cases[] = {
        {matched(URLRuleType::contains, QStringLiteral("news")), false,
         QStringLiteral("Why this rule won: Website or Text Match rule, pattern length (4)")},
        {matched(URLRuleType::contains, QStringLiteral("news"), true), false,
         QStringLiteral("Why this rule won: High Priority, Website or Text Match rule, pattern length (4)")},
        {matched(URLRuleType::exact, QStringLiteral("https://example.com/"), true), false,
         QStringLiteral("Why this rule won: High Priority, Exact URL rule, pattern length (20)")},
        {matched(URLRuleType::suffix, QStringLiteral("\U0001F600")), false,
         QStringLiteral("Why this rule won: Ends With rule, pattern length (1)")},
        {matched(URLRuleType::prefix, QStringLiteral("cafe\u0301")), false,
         QStringLiteral("Why this rule won: Starts With rule, pattern length (4)")},
        {matched(URLRuleType::contains, QStringLiteral("adult.example"), true), true,
         QStringLiteral("Why this rule won: Adult websites are a Full block")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ruleExplanationText(c.rule, c.adult), c.expected);
    }
}

TEST(URLTestResultRowsTest, AKivoVerdictShowsAsARuleOnItsSiteOrOnAllSites) {
    const MatchedSiteInfo onSite = kivoVerdictRule({QStringLiteral("Desk"), QStringLiteral("news")});
    EXPECT_EQ(onSite.ruleType, URLRuleType::contains);
    EXPECT_EQ(onSite.pattern, QStringLiteral("news"));
    EXPECT_EQ(onSite.action, RuleAction::block);
    const MatchedSiteInfo everywhere = kivoVerdictRule({QStringLiteral("Desk"), std::nullopt});
    EXPECT_EQ(everywhere.ruleType, URLRuleType::offWhitelist);
    EXPECT_EQ(everywhere.pattern, QStringLiteral("All sites"));
    EXPECT_NE(onSite.id, everywhere.id);
}

TEST(URLTestResultRowsTest, AGroupNameShowsWholeWhereTheRowHasRoom) {
    testing::registerScreenResources();
    const QString name = QStringLiteral("YouTube, Reddit");
    HeadlessHost alone([name] { return RuleGroupInfoView(name, true).fixedSize(); }, QSizeF(400, 100), testing::appEnvironment());
    const double natural = alone.findText(name).frame().width();
    const MatchedSiteInfo made = matched(URLRuleType::contains, QStringLiteral("youtube"));
    const RuleWithGroup group{made, name, 0, true, false};
    const std::pair<const char*, std::function<viewkit::View()>> rows[] = {
        {"winner", [=] { return WinningRuleView(made, &group); }},
        {"lower priority", [=] { return LowerPriorityRuleRowView(made, group); }},
    };
    for (const auto& [what, row] : rows) {
        SCOPED_TRACE(what);
        HeadlessHost host(row, QSizeF(640, 160), testing::appEnvironment());
        EXPECT_GE(host.findText(name).frame().width(), natural - 0.5) << "not cut short";
    }
}

// A name longer than the row has room for gives way inside the row: the row stays within its width and the
// activity word beside the name is never cut.
TEST(URLTestResultRowsTest, ALongGroupNameStaysInsideTheRow) {
    testing::registerScreenResources();
    const QString name = QStringLiteral("YouTube, Reddit and 5 more");
    HeadlessHost lone([] { return RuleGroupInfoView(QStringLiteral("G"), true).fixedSize(); }, QSizeF(400, 100),
                      testing::appEnvironment());
    const double activeWidth = lone.findText(QStringLiteral("Active")).frame().width();
    const MatchedSiteInfo made = matched(URLRuleType::contains, QStringLiteral("youtube.com/watch?v=abcdefghij"));
    const RuleWithGroup group{made, name, 0, true, false};
    const std::pair<const char*, std::function<viewkit::View()>> rows[] = {
        {"winner", [=] { return WinningRuleView(made, &group); }},
        {"lower priority", [=] { return LowerPriorityRuleRowView(made, group); }},
    };
    for (const double width : {360.0, 480.0}) {
        for (const auto& [what, row] : rows) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(QLatin1StringView(what)).arg(width).toStdString());
            HeadlessHost host(row, QSizeF(width, 160), testing::appEnvironment());
            const viewkit::testing::Node shownName = host.findText(name);
            const viewkit::testing::Node active = host.findText(QStringLiteral("Active"));
            ASSERT_TRUE(shownName);
            ASSERT_TRUE(active);
            EXPECT_LE(shownName.frame().right(), active.frame().left()) << "the name stops before the clock";
            EXPECT_LE(active.frame().right(), width + 0.5) << "the activity word lies inside the row";
            EXPECT_GE(active.frame().width(), activeWidth - 0.5) << "the activity word is whole";
        }
    }
}

TEST(URLTesterAddressTest, TrimsBlanksAndRefusesBlankText) {
    EXPECT_EQ(addressToTest(QStringLiteral(" \t news.example \n")), QStringLiteral("news.example"));
    EXPECT_FALSE(addressToTest(QStringLiteral(" \n\t ")));
    EXPECT_FALSE(addressToTest(QString()));
}

class URLTesterViewTest : public testing::EngineFixture {
protected:
    URLTesterViewTest() { testing::registerScreenResources(); }

    HeadlessHost& mount(const std::vector<RizovOdurivInstance>& groups) {
        RizovOdurivState& engine = start();
        engine.rizovOdurivInstances.set(groups);
        host_ = std::make_unique<HeadlessHost>([&engine] { return URLTesterPage(engine); }, QSizeF(720, 560),
                                               testing::appEnvironment());
        return *host_;
    }

    void type(const QString& text) { host_->findId(QStringLiteral("urlTester.field")).typeText(text); }
    QString field() { return host_->findId(QStringLiteral("urlTester.field")).text(); }
    viewkit::testing::Node button() { return host_->findLabel(QStringLiteral("Test URL")); }

    // At 1x unless `scale` says otherwise.
    void expectGolden(const QString& name, double scale = 1.0) {
        testing::expectMatchesGolden(*host_, __FILE__, name, scale);
        if (qEnvironmentVariableIsSet("URLTESTER_DUMP")) {
            qInfo().noquote() << host_->dump();
        }
    }

    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(URLTesterViewTest, RunsTheTestFromTheButtonAndReturnOnTheTrimmedText) {
    HeadlessHost& host =
        mount({group(QStringLiteral("Evenings"), {matched(URLRuleType::contains, QStringLiteral("news")),
                                                  matched(URLRuleType::prefix, QStringLiteral("https://news."), true),
                                                  matched(URLRuleType::suffix, QStringLiteral("/today"))})});
    EXPECT_FALSE(button().isEnabled()) << "a new page starts with a disabled button";
    EXPECT_FALSE(host.findText(QStringLiteral("Winning Rule:")));

    type(QStringLiteral("   "));
    EXPECT_TRUE(button().isEnabled()) << "blanks count as typed text";
    button().tap();
    EXPECT_FALSE(host.findText(QStringLiteral("Winning Rule:"))) << "blank text runs no test";
    EXPECT_FALSE(host.findText(QStringLiteral("No rules match this URL")));

    type(QStringLiteral("https://news.example/today "));
    host.pressKey(Key::Return);
    ASSERT_TRUE(host.findText(QStringLiteral("Winning Rule:")));
    EXPECT_TRUE(host.findText(QStringLiteral("Why this rule won: High Priority, Starts With rule, pattern length (13)")));
    EXPECT_TRUE(host.findText(QStringLiteral("Lower Priority Matching Rules:")));
    EXPECT_TRUE(host.findText(QStringLiteral("Evenings")));
    EXPECT_EQ(field(), QStringLiteral("   https://news.example/today ")) << "the run never changes the field";
    expectGolden(QStringLiteral("url_tester_winner"));
    expectGolden(QStringLiteral("url_tester_winner_2x"), 2.0);

    // Editing keeps the old answer until the next run, which the button starts like Return.
    type(QStringLiteral("x"));
    EXPECT_TRUE(host.findText(QStringLiteral("/today")));
    button().tap();
    EXPECT_FALSE(host.findText(QStringLiteral("/today")));
    EXPECT_TRUE(host.findText(QStringLiteral("Lower Priority Matching Rules:")));
}

TEST_F(URLTesterViewTest, SaysWhenNothingMatches) {
    HeadlessHost& host = mount({group(QStringLiteral("Evenings"), {matched(URLRuleType::contains, QStringLiteral("news"))})});
    type(QStringLiteral("elsewhere.example"));
    host.pressKey(Key::Return);
    EXPECT_TRUE(host.findText(QStringLiteral("No rules match this URL")));
    EXPECT_TRUE(host.findText(QStringLiteral("This URL would be allowed by default")));
    EXPECT_FALSE(host.findText(QStringLiteral("Winning Rule:")));
    expectGolden(QStringLiteral("url_tester_no_match"));
}

// The group editor shows the tester in its own sheet: a header with the close control over the page, the whole of
// an answer inside the sheet's fixed size.
TEST_F(URLTesterViewTest, InTheGroupEditorsSheetTheAnswerFitsAndEscapeCloses) {
    RizovOdurivState& engine = start();
    engine.rizovOdurivInstances.set(
        {group(QStringLiteral("Evenings"), {matched(URLRuleType::contains, QStringLiteral("news")),
                                            matched(URLRuleType::prefix, QStringLiteral("https://news."), true),
                                            matched(URLRuleType::suffix, QStringLiteral("/today"))})});
    int closes = 0;
    host_ = std::make_unique<HeadlessHost>(
        [&engine, &closes] { return WebsiteTesterSheet(URLTesterPage(engine), [&closes] { ++closes; }); }, QSizeF(720, 560),
        testing::appEnvironment());
    EXPECT_TRUE(host_->findText(QStringLiteral("Test a website")));
    type(QStringLiteral("https://news.example/today"));
    host_->pressKey(Key::Return);
    const viewkit::testing::Node last = host_->findText(QStringLiteral("/today"));
    ASSERT_TRUE(last);
    EXPECT_LE(last.frame().bottom(), 560) << "the last matching rule lies inside the sheet";
    expectGolden(QStringLiteral("url_tester_sheet"));

    host_->pressKey(Key::Escape);
    EXPECT_EQ(closes, 1);
}

TEST_F(URLTesterViewTest, TheNoticeReplacesTheInputWhileNothingCanMatch) {
    HeadlessHost& host = mount({group(QStringLiteral("Evenings"), {matched(URLRuleType::contains, QStringLiteral("news"))})});
    type(QStringLiteral("news.example"));
    button().tap();
    ASSERT_TRUE(host.findText(QStringLiteral("Winning Rule:")));

    std::vector<RizovOdurivInstance> groups = engine_->rizovOdurivInstances.get();
    const std::vector<MatchedSiteInfo> rules = groups[0].customSites;
    groups[0].customSites.clear();
    engine_->rizovOdurivInstances.set(groups);
    host.update();
    ASSERT_TRUE(host.findText(QStringLiteral("No enabled rules found")));
    EXPECT_FALSE(host.findId(QStringLiteral("urlTester.field")));
    expectGolden(QStringLiteral("url_tester_no_rules"));

    groups[0].customSites = rules;
    engine_->rizovOdurivInstances.set(groups);
    host.update();
    EXPECT_EQ(field(), QStringLiteral("news.example")) << "the text and answer come back with the input";
    EXPECT_TRUE(host.findText(QStringLiteral("Winning Rule:")));
}

TEST_F(URLTesterViewTest, AKivoVerdictLeadsAndTheAllowListRowFollows) {
    RizovOdurivInstance work = group(QStringLiteral("Work"), {}, 2);
    work.bool9 = true;
    HeadlessHost& host =
        mount({group(QStringLiteral("Evenings"), {matched(URLRuleType::contains, QStringLiteral("news"))}, 1), work});
    PauseConfig verdict = testing::FakeKivoMac::verdict(QStringLiteral("k1"));
    verdict.message = QStringLiteral("Desk");
    verdict.patternURL = QStringLiteral("news.example");
    kivo_.blockSite(QStringLiteral("https://news.example"), verdict);

    type(QStringLiteral("https://news.example"));
    button().tap();
    EXPECT_TRUE(host.findText(QStringLiteral("Why this rule won: Kivo blocks come before group rules")));
    EXPECT_TRUE(host.findText(QStringLiteral("Desk")));
    EXPECT_TRUE(host.findText(QStringLiteral("Lower Priority Matching Rules:")));
    EXPECT_TRUE(host.findText(QStringLiteral("All sites")));
    EXPECT_EQ(host.findAll(Query::text(QStringLiteral("Winning Rule:"))).size(), 1u);
    expectGolden(QStringLiteral("url_tester_kivo"));

    type(QStringLiteral("/other"));
    button().tap();
    EXPECT_FALSE(host.findText(QStringLiteral("Desk")));
    EXPECT_TRUE(host.findText(QStringLiteral("Winning Rule:")));
    EXPECT_TRUE(host.findText(QStringLiteral("Blocked by whitelist:")));
}

}  // namespace
}  // namespace plumloft
