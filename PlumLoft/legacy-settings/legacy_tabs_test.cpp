#include <gtest/gtest.h>

#include "PlumLoft/legacy-settings/testing/legacy_page_fixture.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::testWindow;
using testing::texts;

Schedule span(int startHour, int startMinute, int endHour, int endMinute) {
    Schedule schedule;
    schedule.startTime = SpecificTime{startHour, startMinute};
    schedule.endTime = SpecificTime{endHour, endMinute};
    return schedule;
}

TEST(LegacySpanTest, LoosenessIsJudgedByTheMinutesCoveredWithWrapAround) {
    struct Case {
        const char* what;
        Schedule before;
        Schedule after;
        std::vector<QString> reasons;
    };
    const Case cases[] = {
        {"start earlier", span(10, 0, 17, 0), span(9, 30, 17, 0), {}},
        {"start later", span(9, 30, 17, 0), span(10, 0, 17, 0), texts({"Start time moved forward"})},
        {"end a minute earlier", span(9, 0, 17, 0), span(9, 0, 16, 59), texts({"End time moved backward"})},
        {"end later", span(9, 0, 17, 0), span(9, 0, 18, 15), {}},
        {"overnight moved to early morning", span(20, 0, 6, 0), span(5, 0, 6, 0), texts({"Start time moved forward"})},
        {"overnight stretched", span(20, 0, 6, 0), span(19, 0, 7, 0), {}},
        {"an end before the start still covers the day", span(9, 0, 17, 0), span(9, 0, 8, 0), {}},
        {"both ends moved in", span(9, 0, 17, 0), span(10, 0, 16, 0),
         texts({"Start time moved forward", "End time moved backward"})},
        {"equal ends cover nothing", span(9, 0, 17, 0), span(9, 0, 9, 0),
         texts({"Start time moved forward", "End time moved backward"})},
        {"the span moved round the clock", span(20, 0, 6, 0), span(5, 0, 21, 0), texts({"Start time moved forward"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(legacySpanLoosenings(c.before, c.after), c.reasons);
    }
}

class LegacyTabsTest : public testing::LegacyPageFixture {
protected:
    RizovOdurivInstance existing(const char* name = "Existing") {
        RizovOdurivInstance group = groupNamed(name);
        group.customSites = {MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("a.test"), RuleAction::block)};
        return group;
    }
};

TEST_F(LegacyTabsTest, BasicChoicesAskOnlyWhenTheyLoosen) {
    RizovOdurivInstance group = existing();
    group.pauseTimeIndex = 4;  // 30 s
    group.unlockTimeIndex = 14;
    group.customUnlockTimeMinutes = 4;
    group.customUnlockTimeSeconds = 30;
    group.dailyOpenGoalIndex = 4;  // 5 opens
    startWith({group});
    auto page = openPage(0);
    gate_.locked = true;

    page.basic->setPauseTimeIndex(2);  // 10 s
    EXPECT_EQ(at(0).pauseTimeIndex, 4);
    gate_.grant();
    EXPECT_EQ(at(0).pauseTimeIndex, 2);
    EXPECT_EQ(streakReasons(), texts({"Pause time reduced"}));
    page.basic->setPauseTimeIndex(4);
    EXPECT_EQ(at(0).pauseTimeIndex, 4) << "a longer pause applies at once";

    page.basic->setCustomUnlockTimeMinutes(4);
    EXPECT_FALSE(gate_.hasPending());
    page.basic->setCustomUnlockTimeMinutes(5);
    EXPECT_TRUE(gate_.hasPending());
    gate_.grant();
    EXPECT_EQ(streakReasons().back(), QStringLiteral("Unlock time increased"));
    page.basic->setCustomUnlockTimeSeconds(45);
    ASSERT_TRUE(gate_.hasPending()) << "more seconds ask";
    gate_.grant();
    EXPECT_EQ(at(0).customUnlockTimeSeconds, 45);
    EXPECT_EQ(streakReasons().size(), 2u) << "but restart nothing";

    page.basic->setDailyOpenGoalIndex(0);  // no limit
    gate_.grant();
    EXPECT_EQ(streakReasons().back(), QStringLiteral("Daily opens increased"));
    ASSERT_EQ(events(QStringLiteral("setDailyOpenGoal")).size(), 1u);
    EXPECT_EQ(events(QStringLiteral("setDailyOpenGoal"))[0].properties->value(QStringLiteral("count")), QVariant(qint64{999}));
    page.basic->setDailyOpenGoalIndex(0);
    EXPECT_FALSE(gate_.hasPending());
    EXPECT_EQ(events(QStringLiteral("setDailyOpenGoal"))[1].properties->value(QStringLiteral("wasChanged")), QVariant(false));
}

TEST_F(LegacyTabsTest, CustomValuesKeepToTheirRangesAndStoredOnesStay) {
    RizovOdurivInstance group = existing();
    group.pauseTimeIndex = 11;
    group.customPauseTime = 7200;  // written elsewhere, beyond what can be typed
    group.dailyOpenGoalIndex = 11;
    group.customDailyOpenGoal = 5;
    startWith({group});
    auto page = openPage(0);

    MenuPickerCustomModel pause(page.basic->pauseTimePicker(), page.basic->pauseTimeBindings());
    pause.editorAppeared();
    EXPECT_EQ(pause.fieldText(0), QStringLiteral("7200"));
    pause.submit();
    EXPECT_EQ(at(0).customPauseTime, 7200) << "submitting what is shown rewrites nothing";
    EXPECT_EQ(gate_.requestCount, 0);
    EXPECT_FALSE(pause.setFieldText(0, QStringLiteral("3601")));

    MenuPickerCustomModel opens(page.basic->dailyOpensPicker(), page.basic->dailyOpensBindings());
    EXPECT_EQ(opens.optionLabels().front(), QStringLiteral("Staying aware."));
    EXPECT_FALSE(opens.setFieldText(0, QStringLiteral("0"))) << "a goal of 0 cannot be typed";
    EXPECT_FALSE(opens.setFieldText(0, QStringLiteral("999")));
    page.basic->setCustomDailyOpenGoal(0);
    EXPECT_EQ(at(0).customDailyOpenGoal, 5) << "nor set";

    MenuPickerCustomModel unlock(page.basic->unlockTimePicker(), page.basic->unlockTimeBindings());
    EXPECT_FALSE(unlock.setFieldText(0, QStringLiteral("601")));
    EXPECT_FALSE(unlock.setFieldText(1, QStringLiteral("60")));
}

TEST_F(LegacyTabsTest, TheOwnMessageIsCutFlaggedAndConfirmed) {
    startWith({existing()});
    auto page = openPage(0);
    page.basic->setPauseMessageIndex(0);
    EXPECT_TRUE(page.basic->showsCustomMessageEditor());
    page.basic->setCustomMessage(QString(251, QLatin1Char('x')));
    EXPECT_EQ(at(0).pauseMessageCustom.size(), 250);
    EXPECT_EQ(page.basic->warning(), QStringLiteral("Character limit exceeded! Max 250 characters."));
    EXPECT_FALSE(page.basic->showsDone());
    page.basic->setCustomMessage(QString());
    EXPECT_EQ(page.basic->warning(), QStringLiteral("Please enter a message."));
    page.basic->setCustomMessage(QStringLiteral("Go for a walk"));
    EXPECT_TRUE(page.basic->showsDone());
    page.basic->done();
    EXPECT_TRUE(page.basic->showSavedMessage());
    loop_.advance(BasicTabModel::kSavedMessageSeconds);
    EXPECT_FALSE(page.basic->showSavedMessage());
    page.basic->setPauseMessageIndex(3);
    EXPECT_EQ(at(0).pauseMessageCustom, QStringLiteral("Go for a walk"));
    EXPECT_EQ(gate_.requestCount, 0);
}

TEST_F(LegacyTabsTest, ScheduleEdits) {
    RizovOdurivInstance group = existing();
    group.alwaysActive = false;
    group.schedule = span(20, 0, 6, 0);
    group.schedule.daysActive = {false, true, false, false, false, false, false};
    startWith({group});
    auto page = openPage(0);
    gate_.locked = true;

    page.schedule->setAlwaysActive(true);
    EXPECT_FALSE(gate_.hasPending());
    EXPECT_EQ(at(0).schedule.daysActive, std::vector<bool>(7, true));
    page.schedule->setAlwaysActive(false);
    gate_.grant();
    EXPECT_FALSE(at(0).alwaysActive);
    EXPECT_EQ(events(QStringLiteral("AlwaysActive")).size(), 2u);
    EXPECT_TRUE(streakReasons().empty());

    page.schedule->toggleActiveDay(3);
    ASSERT_TRUE(gate_.hasPending()) << "switching a day off asks";
    EXPECT_TRUE(at(0).schedule.daysActive[3]);
    gate_.grant();
    EXPECT_FALSE(at(0).schedule.daysActive[3]);
    EXPECT_EQ(streakReasons(), texts({"Days deactivated"}));
    page.schedule->toggleActiveDay(3);
    EXPECT_FALSE(gate_.hasPending()) << "switching it on applies at once";
    EXPECT_TRUE(at(0).schedule.daysActive[3]);
    EXPECT_EQ(streakReasons().size(), 1u);

    // The overnight span moved to the early morning loses the evening.
    page.schedule->setScheduleTimes(span(5, 0, 6, 0));
    ASSERT_TRUE(gate_.hasPending());
    gate_.grant();
    EXPECT_EQ(at(0).schedule.startTime, (SpecificTime{5, 0}));
    EXPECT_EQ(streakReasons().back(), QStringLiteral("Start time moved forward"));
    EXPECT_EQ(events(QStringLiteral("pauseTimeRangeChanged")).size(), 3u);
}

TEST_F(LegacyTabsTest, AScheduleEditThatDropsTheTimeWindowsIsALoosening) {
    RizovOdurivInstance group = existing();
    group.setTimeWindows(
        {{ScheduleKind::limited, {testWindow(540, 1020, DayFlags::weekdays)}}, {ScheduleKind::strict, {testWindow(1320, 420)}}});
    ASSERT_TRUE(group.validTimeWindows());
    startWith({group});
    auto page = openPage(0);
    gate_.locked = true;

    // Switching Saturday on is stricter by the schedule's own measure, but the full block at night would go.
    page.schedule->toggleActiveDay(6);
    ASSERT_TRUE(gate_.hasPending());
    gate_.grant();
    EXPECT_TRUE(at(0).schedule.daysActive[6]);
    EXPECT_FALSE(at(0).validTimeWindows());
    EXPECT_EQ(at(0).timeWindows, group.timeWindows) << "the windows are kept, only no longer in force";
    EXPECT_EQ(streakReasons(), texts({"Time window loosened"}));

    // Once they are invalid, schedule edits judge themselves again.
    page.schedule->toggleActiveDay(0);
    EXPECT_FALSE(gate_.hasPending());
}

TEST_F(LegacyTabsTest, StrictSwitches) {
    RizovOdurivInstance group = existing();
    group.blockAfterMaxOpens = true;
    startWith({group});
    auto page = openPage(0);
    gate_.locked = true;

    page.schedule->setStrictBlock(true);
    EXPECT_FALSE(gate_.hasPending());
    EXPECT_FALSE(page.schedule->canChangeBlockAfterOpens());
    page.schedule->setBlockAfterOpens(false);
    EXPECT_TRUE(at(0).blockAfterMaxOpens) << "locked while Always block is on";

    page.schedule->setStrictBlock(false);
    ASSERT_TRUE(gate_.hasPending());
    gate_.grant();
    EXPECT_EQ(streakReasons(), texts({"Strict block disabled"}));
    page.schedule->setBlockAfterOpens(false);
    gate_.grant();
    EXPECT_EQ(streakReasons().back(), QStringLiteral("Block after opens disabled"));
    EXPECT_EQ(events(QStringLiteral("AlwaysBlock")).size(), 2u);
    EXPECT_EQ(events(QStringLiteral("BlockAfterOpens")).size(), 1u);
}

TEST_F(LegacyTabsTest, Interventions) {
    RizovOdurivInstance group = existing();
    group.passwordNumberIndex = 3;  // 4 passwords
    group.customPasswordCount = 1;
    group.breathingTimeIndex = 5;
    startWith({group});
    auto page = openPage(0);
    gate_.locked = true;

    page.interventions->setIntervention(1);
    EXPECT_TRUE(gate_.hasPending()) << "every choice of intervention asks";
    EXPECT_EQ(page.interventions->interventionIndex(), 0);
    gate_.grant();
    EXPECT_TRUE(page.interventions->showsBreathingRow());
    page.interventions->setBreathingTime(6);
    EXPECT_FALSE(gate_.hasPending());
    page.interventions->setBreathingTime(2);
    EXPECT_TRUE(gate_.hasPending());
    gate_.cancel();

    page.interventions->setPasswordNumberIndex(9);  // the custom count of 1
    ASSERT_TRUE(gate_.hasPending());
    gate_.grant();
    EXPECT_EQ(streakReasons(), texts({"Password count reduced"}));
    page.interventions->setCustomPasswordCount(8);
    EXPECT_FALSE(gate_.hasPending());
    MenuPickerCustomModel passwords(page.interventions->passwordPicker(), page.interventions->passwordBindings());
    EXPECT_FALSE(passwords.setFieldText(0, QStringLiteral("11")));
    EXPECT_FALSE(passwords.setFieldText(0, QStringLiteral("0")));

    page.interventions->setPasswordIncrease(true);
    EXPECT_FALSE(gate_.hasPending());
    page.interventions->setPasswordIncrease(false);
    gate_.grant();
    EXPECT_EQ(events(QStringLiteral("PasswordIncreasePerOpen")).size(), 2u);
    EXPECT_EQ(streakReasons().size(), 1u);
}

TEST_F(LegacyTabsTest, AppsAndSites) {
    RizovOdurivInstance group = existing();
    group.apps = {
        BlockedAppInfo::make(QStringLiteral("/a/mail.desktop"), QStringLiteral("Mail"), QStringLiteral("org.example.Mail"))};
    RizovOdurivInstance other = existing("Other");
    startWith({group, other});
    auto page = openPage(0);
    gate_.locked = true;

    // The picker's answer goes to the group selected when "Add App" was pressed.
    page.appsSites->addApp();
    EXPECT_TRUE(settings_->processingOnSubWindow.get());
    engine_->index.set(1);
    pickerCompletions_[0](
        BlockedAppInfo::make(QStringLiteral("/a/chat.desktop"), QStringLiteral("Chat"), QStringLiteral("org.example.Chat")));
    EXPECT_EQ(at(0).apps.size(), 2u);
    EXPECT_TRUE(at(1).apps.empty());
    engine_->index.set(0);
    page.appsSites->addApp();
    pickerCompletions_[1](
        BlockedAppInfo::make(QStringLiteral("/b/mail.desktop"), QStringLiteral("Mail"), QStringLiteral("org.example.Mail")));
    EXPECT_EQ(at(0).apps.size(), 2u) << "the same identifier is not added twice";
    loop_.advance(2);
    EXPECT_FALSE(settings_->processingOnSubWindow.get());

    page.appsSites->removeApp(at(0).apps[0]);
    ASSERT_TRUE(gate_.hasPending());
    gate_.grant();
    EXPECT_EQ(at(0).apps.size(), 1u);
    EXPECT_EQ(streakReasons(), texts({"# of apps reduced"}));

    // The rule list's additions: a block rule at once, an allow rule through the lock.
    page.appsSites->ruleList().quickPattern = QStringLiteral("news.test");
    page.appsSites->ruleList().quickAdd();
    EXPECT_EQ(at(0).customSites.size(), 2u);
    page.appsSites->setAllowListMode(true);
    EXPECT_FALSE(gate_.hasPending());
    EXPECT_FALSE(page.appsSites->showsAdultSitesRow());
    loop_.advance(URLRuleListModel::kQuickAddSettleSeconds);
    page.appsSites->ruleList().quickPattern = QStringLiteral("docs.test");
    page.appsSites->ruleList().quickAdd();
    EXPECT_EQ(at(0).customSites.size(), 2u);
    ASSERT_TRUE(gate_.hasPending());
    gate_.grant();
    EXPECT_EQ(at(0).customSites.back().action, RuleAction::allow);

    // Removing the allow rule closes a site: at once. Removing a block rule asks.
    page.appsSites->removeSite(at(0).customSites.back().id);
    EXPECT_FALSE(gate_.hasPending());
    EXPECT_EQ(at(0).customSites.size(), 2u);
    page.appsSites->removeSite(at(0).customSites.front().id);
    EXPECT_TRUE(gate_.hasPending());
    gate_.cancel();
    EXPECT_EQ(at(0).customSites.size(), 2u);
}

}  // namespace
}  // namespace plumloft
