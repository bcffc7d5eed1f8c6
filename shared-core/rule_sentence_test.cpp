#include "shared-core/rule_sentence.h"

#include <gtest/gtest.h>

#include <set>

#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::texts;

const RuleSentence::Localize kIdentity = [](const QString& text) { return text; };

std::vector<QString> say(const RuleFacts& facts) {
    return RuleSentence::sentences(facts, kIdentity);
}

RuleFacts::Window window(int count, bool allDay, bool everyDay) {
    return RuleFacts::Window{count, allDay, everyDay, QStringLiteral("T"), QStringLiteral("D")};
}

// Pause 30 s, unlock 15 min, 5 opens counted per app, blocked after them, several apps.
RuleFacts limitedGroup() {
    RuleFacts facts;
    facts.hasLimitRule = true;
    facts.pauseSeconds = 30;
    facts.unlockSeconds = 900;
    facts.dailyOpensLimit = 5;
    facts.blocksAfterOpens = true;
    facts.countOpensPerApp = true;
    facts.selectionUnit = RuleFacts::SelectionUnit::apps;
    facts.limitWindows = window(1, true, true);
    return facts;
}

TEST(RuleSentenceTest, DisabledAndEmptyGroups) {
    RuleFacts disabled = limitedGroup();
    disabled.isDisabled = true;
    disabled.blockWindows = window(2, false, false);
    EXPECT_EQ(say(disabled), texts({"Turned off. Not blocking right now."}));

    RuleFacts nothing = limitedGroup();
    nothing.dailyOpensLimit.reset();
    nothing.pauseSeconds = 0;
    EXPECT_EQ(say(nothing), texts({"No limits set yet."})) << "nothing to open through";
    nothing.pauseSeconds = 10;
    EXPECT_EQ(say(nothing), texts({"10 second pause to open. 15 minutes per open, no daily limit."}));

    RuleFacts goalWithoutWindows = limitedGroup();
    goalWithoutWindows.hasLimitRule = false;
    EXPECT_EQ(say(goalWithoutWindows), texts({"No limits set yet."}));
}

TEST(RuleSentenceTest, FullBlockParagraphComesFirstWhenLimitsAreShown) {
    EXPECT_EQ(say(limitedGroup()),
              texts({"30 second pause to open. 15 minutes per open, 5 opens per app each day, then blocked."}));

    RuleFacts oneBlock = limitedGroup();
    oneBlock.blockWindows = window(1, false, false);
    EXPECT_EQ(say(oneBlock), texts({"Fully blocked T, D.",
                                    "Otherwise 30 second pause to open. 15 minutes per open, 5 opens per app "
                                    "each day, then blocked."}));

    RuleFacts twoBlocks = oneBlock;
    twoBlocks.blockWindows = window(2, false, true);
    EXPECT_EQ(say(twoBlocks).front(), QStringLiteral("Fully blocked T, +1 more."));

    RuleFacts everyDayBlock = oneBlock;
    everyDayBlock.blockWindows = window(1, true, true);
    EXPECT_EQ(say(everyDayBlock).front(), QStringLiteral("Fully blocked all day."))
        << "the every-day ending is left out beside the limits";

    // No gate and a block window: the limit sentence itself carries "Otherwise" and drops "no daily limit".
    RuleFacts capOnly = oneBlock;
    capOnly.pauseSeconds = 0;
    capOnly.dailyOpensLimit.reset();
    capOnly.dailyCapMinutes = 90;
    capOnly.selectionUnit = RuleFacts::SelectionUnit::single;
    EXPECT_EQ(say(capOnly), texts({"Fully blocked T, D.", "Otherwise 15 minutes per open, 90 minutes each day, then blocked."}));
}

TEST(RuleSentenceTest, OnlyBlockWindowsKeepTheirEveryDayEnding) {
    RuleFacts facts;
    facts.blockWindows = window(1, false, true);
    facts.pauseSeconds = 30;
    EXPECT_EQ(say(facts), texts({"Fully blocked T, every day."}));
    facts.breakWindows = window(1, false, false);
    facts.trimlySiteNames = {QStringLiteral("N")};
    EXPECT_EQ(say(facts), texts({"Fully blocked T, every day. No limits T, D. N is trimly."}));
}

TEST(RuleSentenceTest, GateSentences) {
    struct Case {
        std::optional<QString> label;
        bool earned;
        int pause;
        bool withBlock;
        const char* start;
    };
    const Case cases[] = {
        {QStringLiteral("Breathe"), false, 30, false, "Breathe to open"},
        {QStringLiteral("Breathe"), true, 30, false, "Breathe to earn opens"},
        {QStringLiteral("Breathe"), true, 0, true, "Otherwise Breathe to earn opens"},
        {QStringLiteral("Breathe"), false, 0, true, "Otherwise Breathe to open"},
        {std::nullopt, true, 7200, false, "2 hour pause to open"},
        {std::nullopt, false, 120, false, "2 minute pause to open"},
        {std::nullopt, false, 90, false, "90 second pause to open"},
        {std::nullopt, false, 3660, true, "Otherwise 61 minute pause to open"},
    };
    for (const Case& c : cases) {
        RuleFacts facts = limitedGroup();
        facts.gateLabel = c.label;
        facts.gateIsEarned = c.earned;
        facts.pauseSeconds = c.pause;
        if (c.withBlock) {
            facts.blockWindows = window(1, false, false);
        }
        const QString main = say(facts).back();
        EXPECT_TRUE(main.startsWith(QString::fromUtf8(c.start) + QStringLiteral(". "))) << main.toStdString();
    }
}

TEST(RuleSentenceTest, DurationsAndScopes) {
    struct DurationCase {
        int unlock;
        const char* text;
    };
    for (const auto& c : {DurationCase{3600, "1 hour per open"}, DurationCase{7200, "2 hours per open"},
                          DurationCase{90, "90 seconds per open"}, DurationCase{60, "1 minute per open"},
                          DurationCase{1, "1 second per open"}, DurationCase{5400, "90 minutes per open"}}) {
        RuleFacts facts = limitedGroup();
        facts.unlockSeconds = c.unlock;
        EXPECT_TRUE(say(facts).back().contains(QString::fromUtf8(c.text))) << c.text;
    }

    using Unit = RuleFacts::SelectionUnit;
    struct ScopeCase {
        Unit unit;
        bool perApp;
        const char* text;
    };
    for (const auto& c :
         {ScopeCase{Unit::single, true, "5 opens each day"},
          ScopeCase{Unit::apps, false, "5 opens shared across the group each day"},
          ScopeCase{Unit::apps, true, "5 opens per app each day"}, ScopeCase{Unit::sites, true, "5 opens per site each day"},
          ScopeCase{Unit::appsAndSites, true, "5 opens per app or site each day"}}) {
        RuleFacts facts = limitedGroup();
        facts.selectionUnit = c.unit;
        facts.countOpensPerApp = c.perApp;
        EXPECT_TRUE(say(facts).back().contains(QString::fromUtf8(c.text))) << c.text;
    }
}

TEST(RuleSentenceTest, LimitSentenceTails) {
    struct Case {
        std::optional<int> opens;
        bool blocksAfter;
        std::optional<int> capMinutes;
        std::optional<int> cooldown;
        const char* limit;
    };
    const Case cases[] = {
        {1, false, std::nullopt, std::nullopt, "15 minutes per open, 1 open per app each day"},
        {5, true, 30, std::nullopt, "15 minutes per open, 5 opens per app each day, 30 minutes then blocked"},
        {std::nullopt, false, 120, std::nullopt, "15 minutes per open, 2 hours per app each day, then blocked"},
        {std::nullopt, false, 1, 60, "15 minutes per open, 1 minute between opens, 1 minute per app each day, then blocked"},
        {std::nullopt, false, std::nullopt, 0, "15 minutes per open, no daily limit"},
    };
    for (const Case& c : cases) {
        RuleFacts facts = limitedGroup();
        facts.dailyOpensLimit = c.opens;
        facts.blocksAfterOpens = c.blocksAfter;
        facts.dailyCapMinutes = c.capMinutes;
        facts.cooldownSeconds = c.cooldown;
        EXPECT_EQ(say(facts), std::vector<QString>{QStringLiteral("30 second pause to open. ") + QString::fromUtf8(c.limit) +
                                                   QLatin1Char('.')})
            << c.limit;
    }
}

TEST(RuleSentenceTest, WindowSummaryGraceBreaksAndTrimlyNames) {
    struct Case {
        RuleFacts::Window limit;
        const char* tail;  // what follows the limit sentence
    };
    const Case cases[] = {
        {window(1, true, false), " D."},
        {window(1, true, true), ""},
        {window(3, false, false), " D, T, +2 more."},
        {window(2, true, true), " Every day, +1 more."},
    };
    for (const Case& c : cases) {
        RuleFacts facts = limitedGroup();
        facts.limitWindows = c.limit;
        if (c.limit.isEveryDay) {
            facts.limitWindows->daysText = QStringLiteral("Every day");
        }
        const QString limitSentence =
            QStringLiteral("30 second pause to open. 15 minutes per open, 5 opens per app each day, then blocked");
        EXPECT_EQ(say(facts).back(),
                  limitSentence + (*c.tail ? QStringLiteral(".") + QString::fromUtf8(c.tail) : QStringLiteral(".")))
            << c.tail;
    }

    RuleFacts facts = limitedGroup();
    facts.gracePeriodMinutes = 60;
    facts.breakWindows = window(2, true, true);
    facts.trimlySiteNames = {QStringLiteral("N1"), QStringLiteral("N2"), QStringLiteral("N3")};
    EXPECT_EQ(say(facts), texts({"30 second pause to open. 15 minutes per open, 5 opens per app each day, then "
                                 "blocked. No limits for the first 1 hour of use each day. No limits all day, +1 "
                                 "more. N1, N2 and N3 are trimly."}));
    facts.gracePeriodMinutes = 0;
    facts.breakWindows = window(1, false, true);
    facts.trimlySiteNames = {QStringLiteral("N1"), QStringLiteral("N2")};
    EXPECT_TRUE(say(facts).back().endsWith(QStringLiteral("then blocked. No limits T. N1 and N2 are trimly.")));
}

TEST(RuleSentenceTest, FixedTextsAreLocalizedBeforeFillingAndNumbersAreNot) {
    std::set<QString> asked;
    const RuleSentence::Localize shout = [&asked](const QString& text) {
        asked.insert(text);
        return text.toUpper().replace(QStringLiteral("%D"), QStringLiteral("%d"));
    };
    RuleFacts facts = limitedGroup();
    facts.blockWindows = window(1, false, false);
    const auto result = RuleSentence::sentences(facts, shout);
    EXPECT_EQ(result.front(), QStringLiteral("FULLY BLOCKED T, D."));
    EXPECT_EQ(result.back(), QStringLiteral("OTHERWISE 30 SECOND PAUSE TO OPEN. 15 MINUTES PER OPEN, 5 OPENS PER APP "
                                            "EACH DAY, THEN BLOCKED."));
    EXPECT_TRUE(asked.count(QStringLiteral("Otherwise %@ to open")));
    EXPECT_TRUE(asked.count(QStringLiteral("%d second pause")));
    EXPECT_TRUE(asked.count(QStringLiteral("minutes")));
    EXPECT_FALSE(asked.count(QStringLiteral("%d %@"))) << "the number-and-word join is not a text to translate";
    EXPECT_FALSE(asked.count(QStringLiteral("T")));

    EXPECT_EQ(RuleSentence::text(facts, kIdentity),
              QStringLiteral("Fully blocked T, D. Otherwise 30 second pause to open. 15 minutes per open, 5 opens "
                             "per app each day, then blocked."));
}

}  // namespace
}  // namespace plumloft
