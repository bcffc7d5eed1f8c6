#include "PlumLoft/blocking/website_decision.h"

#include <gtest/gtest.h>

#include "PlumLoft/blocking/sign_in_flow.h"
#include "PlumLoft/blocking/testing/fake_kivo_mac.h"
#include "PlumLoft/model/testing/rules.h"
#include "PlumLoftMacCore/adult_site_list.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

using testing::contains;
using testing::FakeKivoMac;
using testing::group;
using testing::rule;
using testing::withAllDayWindow;

const AdultSiteList* testAdultList() {
    static const AdultSiteList list = AdultSiteList::fromHosts({QStringLiteral("adult.example")});
    return &list;
}

class ExampleSignIn final : public SignInFlow {
public:
    bool isSignInFlowURL(const QString& address) const override {
        return address.startsWith(QLatin1String("https://accounts.example/"));
    }
};

class WebsiteDecisionTest : public ::testing::Test {
protected:
    const Date now_ = Date::fromSecondsSince1970(1'700'000'000);  // 2023-11-14 22:13:20 UTC
    const Calendar calendar_{QTimeZone::utc()};

    void setGroups(std::vector<RizovOdurivInstance> groups) {
        snapshot_.groups = std::make_shared<const GroupsView>(std::move(groups));
    }
    void unlock(const QString& key) {
        auto table = std::make_shared<UnlockTable>(*snapshot_.unlocks);
        (*table)[key] = {now_.timeIntervalSince1970() - 10, now_.timeIntervalSince1970() + 60};
        snapshot_.unlocks = table;
    }
    WebsiteDecision decision() { return WebsiteDecision(snapshot_, services_, now_, calendar_); }
    std::optional<PauseConfig> decide(const QString& address) { return decision().blockingConfigFromSite(address); }

    testing::TemporaryHome home_;
    FakeKivoMac kivo_;
    ExampleSignIn signIn_;
    Defaults& suite_ = Defaults::suite(QStringLiteral("decision-test"));
    DecisionServices services_{kivo_, signIn_, suite_, &testAdultList};
    EngineSnapshot snapshot_ = [] {
        EngineSnapshot snapshot = EngineSnapshot::empty();
        snapshot.blockPage = QUrl::fromLocalFile(QStringLiteral("/opt/plumloft/Resources/PlumLoftFirefoxExtension/block.html"));
        snapshot.surveyHost = QStringLiteral("survey.example");
        return snapshot;
    }();
};

TEST_F(WebsiteDecisionTest, NeverBlocksTheProgramsOwnNewTabAndSignInPages) {
    // An allow-list group would block everything else.
    RizovOdurivInstance everything = group(QStringLiteral("Everything"), {});
    everything.bool9 = true;
    setGroups({everything});
    const std::pair<const char*, const char*> cases[] = {
        {"file:///opt/plumloft/Resources/PlumLoftFirefoxExtension/block.html?targetURL=x", SkipReason::ownPage},
        {"https://plumloft.app/help", SkipReason::ownPage},
        {"https://docs.PLUMLOFT.app/", SkipReason::ownPage},
        {"https://survey.example/form", SkipReason::ownPage},
        {"ABOUT:BLANK#x", SkipReason::newTabPage},
        {"chrome://NewTab/", SkipReason::newTabPage},
        {"orion://newtab", SkipReason::newTabPage},
        {"https://accounts.example/signin", SkipReason::signInPage},
    };
    for (const auto& [address, reason] : cases) {
        EXPECT_EQ(decision().blockingSkipReason(QString::fromLatin1(address)), QString::fromLatin1(reason)) << address;
        EXPECT_FALSE(decide(QString::fromLatin1(address))) << address;
    }
    EXPECT_FALSE(decision().blockingSkipReason(QStringLiteral("https://plumloft.app.evil.example/")));
    EXPECT_TRUE(decide(QStringLiteral("https://news.example/")));
}

TEST_F(WebsiteDecisionTest, QuickDisableLetsOnlyKivosBlockUnlessItCoversThem) {
    setGroups({group(QStringLiteral("Sites"), {contains(QStringLiteral("news.example"))})});
    kivo_.blockSite(QStringLiteral("https://kivo.example/"), FakeKivoMac::verdict(QStringLiteral("kivo-1")));
    snapshot_.settings.present = true;
    snapshot_.settings.blockingDisabledUntil = now_ + 600;

    EXPECT_FALSE(decide(QStringLiteral("https://news.example/")));
    const auto kivo = decide(QStringLiteral("https://kivo.example/"));
    ASSERT_TRUE(kivo);
    EXPECT_EQ(kivo->ruleType, QStringLiteral("kivo"));

    suite_.setBool(QStringLiteral("quickDisableKivosEnabled"), true);
    EXPECT_FALSE(decide(QStringLiteral("https://kivo.example/")));
    EXPECT_FALSE(decision().kivoBlockingConfig(QStringLiteral("https://kivo.example/")));

    // Ended quick disable: groups block again.
    snapshot_.settings.blockingDisabledUntil = now_ - 1;
    EXPECT_TRUE(decide(QStringLiteral("https://news.example/")));
}

TEST_F(WebsiteDecisionTest, AdultSitesAreBlockedOutrightWhateverTheRules) {
    RizovOdurivInstance adult = group(QStringLiteral("Adult"), {contains(QStringLiteral("adult.example"), RuleAction::allow)});
    adult.bool1 = true;
    RizovOdurivInstance off = adult;
    off.isDisabled = true;
    setGroups({off, adult});
    const auto config = decide(QStringLiteral("https://www.Adult.Example/video?x=1"));
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->blocked);
    EXPECT_TRUE(config->isFullBlock);
    EXPECT_EQ(config->patternURL, QStringLiteral("adult.example"));
    EXPECT_FALSE(config->ruleType);
    const auto match = decision().adultSiteMatch(QStringLiteral("https://cdn.adult.example/"));
    ASSERT_TRUE(match);
    EXPECT_EQ(match->index, 1);
    EXPECT_EQ(match->specificity, 0);
    EXPECT_EQ(match->opensKey, uuidString(adult.id) + QStringLiteral("|adult:adult.example"));
    EXPECT_FALSE(decision().adultSiteMatch(QStringLiteral("not a host")));
}

TEST_F(WebsiteDecisionTest, TheMostSpecificRuleOverAllGroupsWins) {
    setGroups({group(QStringLiteral("Block"), {contains(QStringLiteral("video.site"))}, 1),                               // 110
               group(QStringLiteral("Allow"), {contains(QStringLiteral("video.site/learn/x"), RuleAction::allow)}, 2)});  // 118
    EXPECT_FALSE(decide(QStringLiteral("https://video.site/learn/x1")));
    const auto blocked = decide(QStringLiteral("https://video.site/fun"));
    ASSERT_TRUE(blocked);
    EXPECT_EQ(blocked->name, QStringLiteral("Block"));
    EXPECT_EQ(blocked->patternURL, QStringLiteral("video.site"));
    // One decision asked about several addresses in turn answers each for its own.
    WebsiteDecision asked = decision();
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(asked.blockingConfigFromSite(QString::fromLatin1("https://video.site/learn/x1")));
        EXPECT_TRUE(asked.blockingConfigFromSite(QString::fromLatin1("https://video.site/fun")));
    }
}

TEST_F(WebsiteDecisionTest, EqualSpecificityGoesToTheGroupFirstInPriorityOrder) {
    RizovOdurivInstance afterGoal = group(QStringLiteral("AfterGoal"), {contains(QStringLiteral("same.example"))}, 2);
    afterGoal.blockAfterMaxOpens = true;
    RizovOdurivInstance legacyStrict = group(QStringLiteral("LegacyStrict"), {contains(QStringLiteral("same.example"))}, 3);
    legacyStrict.strictBlockedEnabled = true;
    const RizovOdurivInstance plain =
        group(QStringLiteral("Plain"), {contains(QStringLiteral("same.example"), RuleAction::allow)}, 1);
    // The order is worked out once for groups whose activity does not depend on the time, and per decision when
    // a window decides it: both give the same order.
    for (const bool windowed : {false, true}) {
        SCOPED_TRACE(windowed ? "one group active through its window" : "every group always active");
        setGroups({windowed ? withAllDayWindow(plain, ScheduleKind::limited) : plain, afterGoal, legacyStrict});
        EXPECT_EQ(decision().activeGroupsByPriority(), (std::vector<size_t>{2, 1, 0}));
        const auto match = decision().findPriorityRuleForURL(QStringLiteral("https://same.example/"));
        ASSERT_TRUE(match);
        EXPECT_EQ(match->instance.groupName, QStringLiteral("LegacyStrict"));
        EXPECT_EQ(match->index, 2) << "the position in the list, not in the priority order";
    }
}

TEST_F(WebsiteDecisionTest, AStrictTimeWindowShutsOtherGroupsAndUnlocksOut) {
    const RizovOdurivInstance strict =
        withAllDayWindow(group(QStringLiteral("Strict"), {contains(QStringLiteral("shop.example"))}, 1), ScheduleKind::strict);
    const RizovOdurivInstance allow =
        group(QStringLiteral("Allow"), {contains(QStringLiteral("shop.example/cart/checkout"), RuleAction::allow)}, 2);
    setGroups({allow, strict});
    unlock(uuidString(strict.id) + QStringLiteral("|r-shop.example"));
    const auto config = decide(QStringLiteral("https://shop.example/cart/checkout"));
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->isFullBlock);
    EXPECT_TRUE(config->blocked);
    EXPECT_FALSE(decision().isSiteAllowed(QStringLiteral("https://shop.example/")));

    // Strict only through the legacy flag: sorted first, but the more specific allow rule of the other wins.
    RizovOdurivInstance legacy = group(QStringLiteral("Legacy"), {contains(QStringLiteral("shop.example"))}, 1);
    legacy.strictBlockedEnabled = true;
    setGroups({allow, legacy});
    EXPECT_FALSE(decide(QStringLiteral("https://shop.example/cart/checkout")));
    EXPECT_TRUE(decision().isSiteAllowed(QStringLiteral("https://shop.example/")));
}

TEST_F(WebsiteDecisionTest, AnOpenUnlockOfAnyMatchingRuleAllowsTheAddress) {
    const RizovOdurivInstance broad = group(QStringLiteral("Broad"), {contains(QStringLiteral("forum"))}, 1);
    const RizovOdurivInstance narrow = group(QStringLiteral("Narrow"), {contains(QStringLiteral("forum.example/threads"))}, 2);
    setGroups({broad, narrow});
    EXPECT_TRUE(decide(QStringLiteral("https://forum.example/threads/1")));
    unlock(uuidString(broad.id) + QStringLiteral("|r-forum"));
    EXPECT_FALSE(decide(QStringLiteral("https://forum.example/threads/1")));
}

TEST_F(WebsiteDecisionTest, AllowListGroupsBlockEveryOtherSiteUntilAnyOffListUnlock) {
    RizovOdurivInstance allowList =
        group(QStringLiteral("Work only"), {contains(QStringLiteral("work.example"), RuleAction::allow)}, 1);
    allowList.bool9 = true;
    setGroups({group(QStringLiteral("Other"), {}, 2), allowList});
    EXPECT_FALSE(decide(QStringLiteral("https://work.example/")));
    const auto match = decision().findPriorityRuleForURL(QStringLiteral("https://fun.example/"));
    ASSERT_TRUE(match);
    EXPECT_EQ(match->rule.pattern, QStringLiteral("*off-whitelist*"));
    EXPECT_EQ(match->specificity, 15);
    EXPECT_EQ(match->opensKey, uuidString(allowList.id) + QStringLiteral("|off-whitelist"));
    EXPECT_EQ(match->rule.id, match->opensKey);
    EXPECT_EQ(decide(QStringLiteral("https://fun.example/"))->patternURL, QStringLiteral("*off-whitelist*"));

    // An off-list unlock of any group lifts every allow-list group's block.
    unlock(QStringLiteral("00000000-0000-4000-8000-999999999999|off-whitelist"));
    EXPECT_FALSE(decide(QStringLiteral("https://fun.example/")));
}

TEST_F(WebsiteDecisionTest, ANearbyKivoSparesOnlyNonStrictGroups) {
    kivo_.setNearbySite(QStringLiteral("https://video.example/"));
    setGroups({group(QStringLiteral("Video"), {contains(QStringLiteral("video.example"))})});
    EXPECT_FALSE(decide(QStringLiteral("https://video.example/")));
    setGroups(
        {withAllDayWindow(group(QStringLiteral("Video"), {contains(QStringLiteral("video.example"))}), ScheduleKind::strict)});
    EXPECT_TRUE(decide(QStringLiteral("https://video.example/")));
}

TEST_F(WebsiteDecisionTest, InactiveAndDisabledGroupsDoNotBlock) {
    RizovOdurivInstance disabled = group(QStringLiteral("Off"), {contains(QStringLiteral("a.example"))});
    disabled.isDisabled = true;
    RizovOdurivInstance breakTime =
        withAllDayWindow(group(QStringLiteral("Break"), {contains(QStringLiteral("a.example"))}, 2), ScheduleKind::breakTime);
    setGroups({disabled, breakTime});
    EXPECT_FALSE(decide(QStringLiteral("https://a.example/")));
    EXPECT_TRUE(decision().activeGroupsByPriority().empty());
}

TEST_F(WebsiteDecisionTest, ConfigurationCarriesTheGroupsSettingsAndTodaysOpens) {
    RizovOdurivInstance limited = group(QString(), {contains(QStringLiteral("chat.example"))}, 7);
    limited.groupName = QStringLiteral("  \n");
    limited.pauseTimeIndex = 11;
    limited.customPauseTime = 7;
    limited.pauseMessageIndex = 0;
    limited.pauseMessageCustom = QStringLiteral("Not now.");
    limited.dailyOpenGoalIndex = 1;  // one open a day
    limited.blockAfterMaxOpens = true;
    limited.unlockTimeIndex = 0;
    limited.streakStart = now_ - 3 * 86400 - 100;
    limited.alternativeExerciseIndex = 3;
    limited.customPasswordCount = 6;
    setGroups({limited});
    const QString idText = uuidString(limited.id);
    const QString today = calendar_.dayKey(now_);
    auto webOpens = std::make_shared<DailyOpensTable>();
    (*webOpens)[today][idText + QStringLiteral("|r-chat.example")] = 1;
    snapshot_.opensByWebRule = webOpens;

    // Without settings opens count per group (none yet) and streaks show.
    auto config = decide(QStringLiteral("https://chat.example/"));
    ASSERT_TRUE(config);
    EXPECT_EQ(config->name, limited.defaultName());
    EXPECT_EQ(config->message, QStringLiteral("Not now."));
    EXPECT_EQ(config->pauseTimeSeconds, 7);
    EXPECT_EQ(config->unlockTimeSeconds, 60);
    EXPECT_EQ(config->groupId, idText);
    EXPECT_EQ(config->todaysOpens, 0);
    EXPECT_EQ(config->dailyOpenGoal, 1);
    EXPECT_FALSE(config->blocked);
    EXPECT_EQ(config->streak, 3);
    EXPECT_EQ(config->alternativeExerciseIndex, 3);
    EXPECT_EQ(config->customPasswordCount, 6);
    EXPECT_FALSE(config->hideStreaks);
    EXPECT_EQ(config->bundleId, QString());

    // Counting per rule, the goal is reached: blocked.
    snapshot_.settings.present = true;
    snapshot_.settings.countOpenSelectedOptionIndex = 0;
    snapshot_.settings.hideStreaks = true;
    config = decide(QStringLiteral("https://chat.example/"));
    EXPECT_EQ(config->todaysOpens, 1);
    EXPECT_TRUE(config->blocked);
    EXPECT_TRUE(config->hideStreaks);

    limited.pauseMessageIndex = 2;
    limited.pauseTimeIndex = 0;
    setGroups({limited});
    config = decide(QStringLiteral("https://chat.example/"));
    EXPECT_EQ(config->message, QStringLiteral("Check this later?"));
    EXPECT_EQ(config->pauseTimeSeconds, 0);
}

TEST_F(WebsiteDecisionTest, IsSiteAllowedLooksAtStrictWindowsOfEveryGroup) {
    RizovOdurivInstance strictOff =
        withAllDayWindow(group(QStringLiteral("Strict but off"), {contains(QStringLiteral("b.example"))}), ScheduleKind::strict);
    strictOff.isDisabled = true;
    setGroups({strictOff});
    EXPECT_FALSE(decision().isSiteAllowed(QStringLiteral("https://b.example/")));
    EXPECT_TRUE(decision().isSiteAllowed(QStringLiteral("https://c.example/")));
    kivo_.blockSite(QStringLiteral("https://c.example/"), FakeKivoMac::verdict(QStringLiteral("k")));
    EXPECT_FALSE(decision().isSiteAllowed(QStringLiteral("https://c.example/")));
}

}  // namespace
}  // namespace plumloft
