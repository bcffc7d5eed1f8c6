#include <gtest/gtest.h>

#include "PlumLoft/group-editor/daily_limit_form.h"
#include "PlumLoft/group-editor/loft_screen_form.h"
#include "platform/foundation/testing/temporary_home.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::optionalText;

GroupLimitSettings limits(qint64 opensIndex, qint64 customOpens, qint64 unlockIndex, qint64 minutes = 7, qint64 seconds = 0) {
    GroupLimitSettings settings;
    settings.dailyOpenGoalIndex = opensIndex;
    settings.customDailyOpenGoal = customOpens;
    settings.unlockTimeIndex = unlockIndex;
    settings.customUnlockTimeMinutes = minutes;
    settings.customUnlockTimeSeconds = seconds;
    return settings;
}

TEST(DailyLimitFormTest, SummaryBand) {
    struct Case {
        const char* what;
        GroupLimitSettings settings;
        int siteCount;
        bool perSite;
        const char* title;
        std::optional<const char*> detail;
    };
    const Case cases[] = {
        {"no limit", limits(0, 5, 6), 3, true, "No daily limit", std::nullopt},
        {"custom goal of 0 is no limit", limits(11, 0, 6), 3, true, "No daily limit", std::nullopt},
        {"one open of 15 minutes", limits(1, 5, 6), 1, true, "15 minutes", "1 open x 15 minutes"},
        {"ten opens of 15 minutes", limits(6, 5, 6), 1, true, "2h 30m", "10 opens x 15 minutes"},
        {"four opens of 15 minutes", limits(11, 4, 6), 1, true, "1 hour", "4 opens x 15 minutes"},
        {"eight opens of 15 minutes", limits(11, 8, 6), 1, true, "2 hours", "8 opens x 15 minutes"},
        {"three opens of 20 seconds", limits(3, 5, 14, 0, 20), 1, true, "1 minute", "3 opens x 20 seconds"},
        {"under a minute", limits(1, 5, 14, 0, 30), 1, true, "0 minutes", "1 open x 30 seconds"},
        {"custom 45 minutes", limits(1, 5, 14, 45, 0), 1, true, "45 minutes", "1 open x 45 minutes"},
        {"custom two hours", limits(1, 5, 14, 120, 0), 1, true, "2 hours", "1 open x 2 hours"},
        {"zero session", limits(1, 5, 14, 0, 0), 1, true, "0 minutes", std::nullopt},
        {"two items, counted each", limits(4, 5, 3), 2, true, "25 minutes each", "5 opens x 5 minutes"},
        {"two items, counted together", limits(4, 5, 3), 2, false, "25 minutes total", "5 opens x 5 minutes"},
        {"no limit has no suffix", limits(0, 5, 3), 2, false, "No daily limit", std::nullopt},
        {"a stored session near the limit", limits(11, 998, 14, 4'000'000'000'000'000'000, 0), 1, true, "2562047788015215h 30m",
         "998 opens x 9223372036854775807 seconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DailyLimitForm form(c.settings, c.perSite, c.siteCount);
        EXPECT_EQ(form.summaryTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(form.summaryDetail(), optionalText(c.detail));
    }
}

TEST(DailyLimitFormTest, CustomChoicesShowTheirOwnValues) {
    DailyLimitForm form(limits(4, 1, 4), true, 1);
    EXPECT_FALSE(form.showsCustomOpens());
    EXPECT_EQ(form.dailyOpensValueOverride(), std::nullopt);
    form.settings.dailyOpenGoalIndex = 11;
    EXPECT_TRUE(form.showsCustomOpens());
    EXPECT_EQ(form.dailyOpensValueOverride(), QStringLiteral("1 time"));
    form.settings.customDailyOpenGoal = 25;
    EXPECT_EQ(form.dailyOpensValueOverride(), QStringLiteral("25 times"));

    form.settings.unlockTimeIndex = 14;
    const std::tuple<qint64, qint64, const char*> sessions[] = {
        {0, 30, "0 minutes 30 seconds"}, {1, 1, "1 minute 1 second"}, {120, 0, "2 hours"}, {90, 5, "90 minutes 5 seconds"}};
    for (const auto& [minutes, seconds, label] : sessions) {
        form.settings.customUnlockTimeMinutes = minutes;
        form.settings.customUnlockTimeSeconds = seconds;
        EXPECT_EQ(form.sessionLengthValueOverride(), QString::fromUtf8(label));
    }
    EXPECT_EQ(DailyLimitForm::kCustomOpensMinimum, 1) << "a goal of 0 would mean no limit";

    EXPECT_EQ(form.fullBlockAfterSelection(), 0);
    form.setFullBlockAfterSelection(1);
    EXPECT_TRUE(form.settings.blockAfterMaxOpens);
    form.setFullBlockAfterSelection(0);
    EXPECT_FALSE(form.settings.blockAfterMaxOpens);
}

// Closing never hands back a session of zero length.
TEST(DailyLimitFormTest, ClosingRestoresAZeroCustomSession) {
    struct Case {
        const char* what;
        GroupLimitSettings original;
        qint64 expectedIndex;
        qint64 expectedMinutes;
        qint64 expectedSeconds;
    };
    const Case cases[] = {
        {"back to the custom session it opened with", limits(4, 5, 14, 12, 30), 14, 12, 30},
        {"back to the table choice it opened with", limits(4, 5, 6, 0, 0), 6, 0, 0},
        {"it opened on a zero custom session", limits(4, 5, 14, 0, 0), 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DailyLimitForm form(c.original, true, 1);
        form.settings.unlockTimeIndex = 14;
        form.settings.customUnlockTimeMinutes = 0;
        form.settings.customUnlockTimeSeconds = 0;
        form.settings.dailyOpenGoalIndex = 2;
        EXPECT_TRUE(form.customUnlockTimeIsZero());
        const GroupLimitSettings closed = form.result();
        EXPECT_EQ(closed.unlockTimeIndex, c.expectedIndex);
        EXPECT_EQ(closed.customUnlockTimeMinutes, c.expectedMinutes);
        EXPECT_EQ(closed.customUnlockTimeSeconds, c.expectedSeconds);
        EXPECT_EQ(closed.dailyOpenGoalIndex, 2) << "the other choices stay";
        EXPECT_GT(closed.unlockSeconds(), 0);
    }
    const DailyLimitForm untouched(limits(4, 5, 6), true, 1);
    EXPECT_EQ(untouched.result(), untouched.original());
}

TEST(LoftScreenFormTest, ModesRowsAndSummary) {
    testing::TemporaryHome home;
    LoftScreenForm form{GroupLimitSettings()};
    EXPECT_FALSE(form.showsInterventions());
    EXPECT_EQ(form.summary(), QStringLiteral("Show overlay screen before unlocking"));
    EXPECT_TRUE(form.showsReminder());
    EXPECT_FALSE(form.showsBreathingTimes());

    form.setShowsInterventions(true);
    EXPECT_EQ(form.summary(), QStringLiteral("Choose an intervention to complete during the pause time."));
    form.selectIntervention(1);
    EXPECT_EQ(form.summary(), QStringLiteral("Box breathing exercise before unlocking a website"));
    EXPECT_TRUE(form.showsBreathingTimes());
    form.settings.breathingTimeIndex = 4;
    EXPECT_EQ(form.interventionDetail(), QStringLiteral("1m 30s"));

    form.selectIntervention(4);
    EXPECT_TRUE(form.showsPasswordRows());
    form.settings.passwordNumberIndex = 9;
    form.settings.customPasswordCount = 10;
    EXPECT_TRUE(form.showsCustomPasswords());
    EXPECT_EQ(form.passwordsValueOverride(), QStringLiteral("10 passwords"));
    EXPECT_EQ(form.interventionDetail(), QStringLiteral("10 passwords"));

    form.selectIntervention(3);
    form.settings.pauseTimeIndex = 11;
    form.settings.customPauseTime = 1;
    EXPECT_EQ(form.interventionDetail(), QStringLiteral("1 second"));
    EXPECT_EQ(form.pauseTimeValueOverride(), QStringLiteral("1 second"));
    EXPECT_TRUE(form.showsCustomPause());

    form.setShowsInterventions(false);
    EXPECT_EQ(form.result().alternativeExerciseIndex, 0) << "back to a mindful pause drops the intervention";
    EXPECT_EQ(form.result().passwordNumberIndex, 9) << "its settings stay";

    const LoftScreenForm withIntervention{[] {
        GroupLimitSettings s;
        s.alternativeExerciseIndex = 2;
        return s;
    }()};
    EXPECT_TRUE(withIntervention.showsInterventions());
}

TEST(LoftScreenFormTest, TheOwnMessageIsCutAndABlankOneIsFlagged) {
    LoftScreenForm form{GroupLimitSettings()};
    form.settings.pauseMessageIndex = 0;
    EXPECT_TRUE(form.showsCustomMessage());
    form.setCustomMessage(QStringLiteral("   "));
    EXPECT_TRUE(form.customMessageIsBlank());
    form.setCustomMessage(QString(300, QLatin1Char('x')));
    EXPECT_EQ(form.settings.pauseMessageCustom.size(), 250);
    EXPECT_FALSE(form.customMessageIsBlank());
    form.settings.pauseMessageIndex = 3;
    EXPECT_FALSE(form.showsCustomMessage());
    EXPECT_EQ(form.result().pauseMessageCustom.size(), 250) << "the own message stays while another one is chosen";
}

}  // namespace
}  // namespace plumloft
