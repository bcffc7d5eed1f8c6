#include "PlumLoft/model/websites_group_store.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/testing/in_memory_group_list_host.h"
#include "PlumLoftMacCore/time_windows.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/uuid.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::InMemoryGroupListHost;
using testing::testWindow;
using testing::texts;

class WebsitesGroupStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Logger::setClients(&profile_, &selfHosted_);
        Clock::setCurrentForTesting(&clock_);
        RizovOdurivInstance other;
        other.groupName = QStringLiteral("Other");
        target_.groupName = QStringLiteral("Target");
        target_.customSites = {MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("news.test"), RuleAction::block),
                               MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("ok.test"), RuleAction::allow)};
        host_.mutableGroups() = {other, target_};
        clock_.advance(3600);  // edits happen later than the groups were made
    }
    void TearDown() override {
        Clock::setCurrentForTesting(nullptr);
        Logger::setClients(nullptr, nullptr);
        newGroupIds().clear();
    }

    WebsitesGroupStore store() { return WebsitesGroupStore(host_, target_.id); }
    const RizovOdurivInstance& stored() const { return host_.groups().at(1); }
    std::vector<QString> eventNames() const { return plumloft::eventNames(selfHosted_.events()); }
    // Nothing was written, checked, sent or saved.
    void expectUntouched() const {
        EXPECT_EQ(stored(), target_);
        EXPECT_EQ(host_.replaceCount, 0);
        EXPECT_EQ(host_.conflictCheckCount, 0);
        EXPECT_TRUE(host_.savedDocuments.empty());
        EXPECT_TRUE(selfHosted_.events().empty());
    }

    testing::TemporaryHome home_;
    TestClock clock_;
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    RizovOdurivInstance target_;
    InMemoryGroupListHost host_;
};

TEST_F(WebsitesGroupStoreTest, EnablingAnEnabledGroupStillRestartsItsStreakAndSaves) {
    store().setEnabled({}, true);
    EXPECT_FALSE(stored().isDisabled);
    EXPECT_EQ(stored().streakStart, clock_.now());
    EXPECT_EQ(host_.replaceCount, 1);
    EXPECT_EQ(host_.conflictCheckCount, 1);
    EXPECT_EQ(host_.savedDocuments.size(), 1u);
    EXPECT_EQ(eventNames(), texts({"saveInstance"}));
}

TEST_F(WebsitesGroupStoreTest, ReasonsRestartTheStreakAndSendOneEventEachBeforeTheSave) {
    store().setEnabled(texts({"Group disabled"}), false);
    EXPECT_TRUE(stored().isDisabled);
    ASSERT_EQ(eventNames(), texts({"streakFailed", "saveInstance"}));
    EXPECT_EQ(selfHosted_.events()[0].properties->value(QStringLiteral("reason")), QVariant(QStringLiteral("Group disabled")));
    EXPECT_TRUE(selfHosted_.events()[1].properties->isEmpty()) << "saveInstance keeps its properties in the log";

    clock_.advance(1);
    store().setName(texts({"Pause time reduced", "Unlock time increased"}), stored().groupName);
    ASSERT_EQ(eventNames(), texts({"streakFailed", "saveInstance", "streakFailed", "streakFailed", "saveInstance"}));
    EXPECT_EQ(selfHosted_.events()[3].properties->value(QStringLiteral("reason")),
              QVariant(QStringLiteral("Unlock time increased")));
    EXPECT_EQ(host_.savedDocuments.size(), 2u);
}

TEST_F(WebsitesGroupStoreTest, EditsThatChangeNothingDoNothing) {
    const std::pair<const char*, std::function<void(const WebsitesGroupStore&)>> edits[] = {
        {"the current name", [this](const auto& s) { s.setName({}, target_.groupName); }},
        {"an existing block pattern", [](const auto& s) { s.addSite({}, QStringLiteral("news.test")); }},
        {"a rule id no rule has",
         [](const auto& s) {
             s.updateRule({}, QStringLiteral("missing"),
                          MatchedSiteInfo::make(URLRuleType::exact, QStringLiteral("x"), RuleAction::block));
         }},
        {"the current limits", [this](const auto& s) { s.setLimitSettings({}, GroupLimitSettings(target_)); }},
        {"no apps", [](const auto& s) { s.addApps({}, {}); }},
        {"the current list mode", [](const auto& s) { s.setAllowListMode({}, false); }},
    };
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        edit(store());
        expectUntouched();
    }
}

TEST_F(WebsitesGroupStoreTest, EachMutationChangesItsFieldsOnly) {
    const auto mail = BlockedAppInfo::make(QStringLiteral("/a/mail"), QStringLiteral("Mail"), QStringLiteral("org.example.Mail"));
    const MatchedSiteInfo rule = MatchedSiteInfo::make(URLRuleType::exact, QStringLiteral("x.test"), RuleAction::block);
    GroupLimitSettings limits(target_);
    limits.pauseTimeIndex = 9;
    limits.pauseMessageCustom = QStringLiteral("Later");

    store().addSite({}, QStringLiteral("ok.test"));
    store().appendRule({}, rule);
    store().updateRule({}, target_.customSites[0].id, rule);
    store().addApps({}, {mail, mail});
    store().setAllowListMode({}, true);
    store().setAdultSitesBlocked({}, true);
    store().setLimitSettings({}, limits);
    store().update({}, [](RizovOdurivInstance& g) { g.int4 = 4; });

    RizovOdurivInstance expected = target_;
    ASSERT_EQ(stored().customSites.size(), 4u);
    expected.customSites.push_back(stored().customSites[2]);  // the new block rule for the allowed pattern
    EXPECT_EQ(stored().customSites[2].pattern, QStringLiteral("ok.test"));
    EXPECT_EQ(stored().customSites[2].action, RuleAction::block);
    expected.customSites.push_back(rule);
    expected.customSites[0] = rule;
    expected.customSites[0].id = target_.customSites[0].id;
    expected.apps = {mail, mail};
    expected.bool9 = true;
    expected.bool1 = true;
    limits.applyTo(expected);
    expected.int4 = 4;
    EXPECT_EQ(stored(), expected) << "the streak is untouched without reasons";
    EXPECT_EQ(host_.groups().at(0).groupName, QStringLiteral("Other"));
    EXPECT_EQ(host_.savedDocuments.size(), 8u);
    EXPECT_EQ(GroupListDocument::decode(host_.savedDocuments.back()), host_.groups());
}

TEST_F(WebsitesGroupStoreTest, TimeWindowsAreStoredWithTheirLegacyFields) {
    const std::vector<ScheduleBucket> evenings{{ScheduleKind::strict, {testWindow(1080, 1380, DayFlags::weekdays)}}};
    store().setTimeWindows(texts({"Time window loosened"}), evenings);
    EXPECT_EQ(stored().timeWindows, evenings);
    EXPECT_EQ(stored().validTimeWindows(), evenings);
    EXPECT_TRUE(stored().strictBlockedEnabled);
    EXPECT_FALSE(stored().alwaysActive);
    EXPECT_EQ(stored().schedule.startTime, (SpecificTime{18, 0}));
    EXPECT_EQ(stored().streakStart, clock_.now());
}

TEST_F(WebsitesGroupStoreTest, AStoreForAMissingGroupOnlySaves) {
    WebsitesGroupStore gone(host_, makeUuid());
    EXPECT_EQ(gone.index(), std::nullopt);
    EXPECT_EQ(gone.group(), std::nullopt);
    gone.setEnabled(texts({"Group disabled"}), false);
    gone.addSite({}, QStringLiteral("a.test"));
    expectUntouched();

    gone.save();
    EXPECT_EQ(host_.savedDocuments.size(), 1u);
    EXPECT_TRUE(selfHosted_.events().empty()) << "no saveInstance without a group";
}

TEST_F(WebsitesGroupStoreTest, StoreFindsTheGroupAgainAfterTheListChanged) {
    const WebsitesGroupStore early = store();
    host_.mutableGroups().erase(host_.mutableGroups().begin());
    EXPECT_EQ(early.index(), 0u);
    early.setName({}, QStringLiteral("Renamed"));
    EXPECT_EQ(host_.groups().at(0).groupName, QStringLiteral("Renamed"));
}

TEST_F(WebsitesGroupStoreTest, NewGroupsStopAtTenAndAreMarkedNew) {
    while (host_.groups().size() < 9) {
        host_.mutableGroups().emplace_back();
    }
    const auto id = makeNewGroup(host_);
    ASSERT_TRUE(id);
    ASSERT_EQ(host_.groups().size(), 10u);
    const RizovOdurivInstance& made = host_.groups().back();
    EXPECT_EQ(made.id, *id);
    EXPECT_TRUE(newGroupIds().contains(*id));
    ASSERT_TRUE(made.timeWindows);
    ASSERT_EQ(made.timeWindows->size(), 1u);
    EXPECT_EQ((*made.timeWindows)[0].kind, ScheduleKind::limited);
    ASSERT_EQ((*made.timeWindows)[0].intervals.size(), 1u);
    EXPECT_TRUE((*made.timeWindows)[0].intervals[0].isAllDay());
    EXPECT_EQ((*made.timeWindows)[0].intervals[0].days, DayFlags::everyDay);
    EXPECT_TRUE(made.validTimeWindows());
    EXPECT_TRUE(made.alwaysActive);
    EXPECT_EQ(host_.savedDocuments.size(), 1u);
    EXPECT_EQ(host_.conflictCheckCount, 1);
    EXPECT_TRUE(selfHosted_.events().empty());

    EXPECT_EQ(makeNewGroup(host_), std::nullopt);
    EXPECT_EQ(host_.groups().size(), 10u);
    EXPECT_EQ(newGroupIds().size(), 1u);
}

}  // namespace
}  // namespace plumloft
