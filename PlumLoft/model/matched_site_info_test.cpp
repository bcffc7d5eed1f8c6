#include "PlumLoft/model/matched_site_info.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <unordered_set>

#include "PlumLoft/model/blocked_app_info.h"
#include "PlumLoft/model/schedule.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/uuid.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

QJsonValue parse(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

TEST(MatchedSiteInfoTest, DecodesTheCurrentAndTheLegacyForm) {
    struct Case {
        const char* what;
        const char* json;
        bool decodes;
        URLRuleType type;
        const char* pattern;
        RuleAction action;
        bool highPriority;
    };
    const Case cases[] = {
        {"current form", R"({"id":"A","ruleType":"exact","pattern":"a.test","action":"allow","highPriority":true})", true,
         URLRuleType::exact, "a.test", RuleAction::allow, true},
        {"high priority missing", R"({"ruleType":"exact","pattern":"a.test","action":"allow"})", true, URLRuleType::exact,
         "a.test", RuleAction::allow, false},
        {"off-whitelist raw text", R"({"ruleType":"off-whitelist","pattern":"p","action":"block"})", true,
         URLRuleType::offWhitelist, "p", RuleAction::block, false},
        {"legacy url only", R"({"url":"news"})", true, URLRuleType::contains, "news", RuleAction::block, false},
        {"unknown type falls back to the url", R"({"ruleType":"regex","url":"x.test","pattern":"ignored","action":"allow"})",
         true, URLRuleType::contains, "x.test", RuleAction::block, false},
        {"case name is not a raw text", R"({"ruleType":"offWhitelist","url":"y.test"})", true, URLRuleType::contains, "y.test",
         RuleAction::block, false},
        {"unknown type without url", R"({"ruleType":"regex","pattern":"x"})", false, {}, "", {}, false},
        {"current form without action", R"({"ruleType":"exact","pattern":"a.test"})", false, {}, "", {}, false},
        {"action that is no action", R"({"ruleType":"exact","pattern":"a","action":"deny"})", false, {}, "", {}, false},
        {"pattern of the wrong type", R"({"ruleType":"exact","pattern":3,"action":"block"})", false, {}, "", {}, false},
        {"spare field of the wrong type", R"({"url":"a","bool2":"yes"})", false, {}, "", {}, false},
        {"id of the wrong type", R"({"id":7,"url":"a"})", false, {}, "", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const auto rule = MatchedSiteInfo::fromJson(parse(c.json), &error);
        ASSERT_EQ(rule.has_value(), c.decodes) << error.toStdString();
        if (!rule) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(rule->ruleType, c.type);
        EXPECT_EQ(rule->pattern, QString::fromUtf8(c.pattern));
        EXPECT_EQ(rule->action, c.action);
        EXPECT_EQ(rule->highPriority, c.highPriority);
    }
}

TEST(MatchedSiteInfoTest, LegacyRuleGetsAFreshIdEachTimeAndIsWrittenInTheCurrentForm) {
    const QJsonValue stored = parse(R"({"url":"news"})");
    const auto first = MatchedSiteInfo::fromJson(stored).value();
    const auto second = MatchedSiteInfo::fromJson(stored).value();
    EXPECT_TRUE(uuidFromString(first.id).has_value());
    EXPECT_EQ(first.id, first.id.toUpper());
    EXPECT_NE(first, second) << "different fresh ids";

    const QJsonObject written = first.toJson();
    EXPECT_FALSE(written.contains(QStringLiteral("url")));
    EXPECT_EQ(written.value(QStringLiteral("pattern")).toString(), QStringLiteral("news"));
    EXPECT_EQ(written.value(QStringLiteral("ruleType")).toString(), QStringLiteral("contains"));
    EXPECT_EQ(written.size(), 14);
    EXPECT_EQ(MatchedSiteInfo::fromJson(written), first);
}

TEST(MatchedSiteInfoTest, SpareFieldsRoundTripAndTakePartInEqualityAndHashing) {
    MatchedSiteInfo rule = MatchedSiteInfo::make(URLRuleType::prefix, QStringLiteral("a.test/x"), RuleAction::block, true);
    rule.bool3 = true;
    rule.int2 = -9007199254740993;  // not representable as a double: must stay exact
    rule.string1 = QStringLiteral("kept");
    EXPECT_EQ(MatchedSiteInfo::fromJson(rule.toJson()), rule);

    std::unordered_set<MatchedSiteInfo> set{rule};
    MatchedSiteInfo changed = rule;
    changed.string3 = QStringLiteral("x");
    EXPECT_NE(changed, rule);
    EXPECT_TRUE(set.contains(rule));
    EXPECT_FALSE(set.contains(changed));
}

TEST(MatchedSiteInfoTest, QuickAddTypeAndPresets) {
    const std::pair<const char*, URLRuleType> cases[] = {
        {"site.test/watch?v=1", URLRuleType::specific}, {"site.test#top", URLRuleType::specific},
        {"site.test/page?x", URLRuleType::contains},    {"site.test/a=b", URLRuleType::contains},
        {"site.test", URLRuleType::contains},
    };
    for (const auto& [pattern, type] : cases) {
        EXPECT_EQ(quickAddRuleType(QString::fromUtf8(pattern)), type) << pattern;
    }
    const auto contains = presetSiteRules(URLRuleType::contains);
    ASSERT_EQ(contains.size(), 2u);
    EXPECT_EQ(contains[1].pattern, QStringLiteral("news"));
    EXPECT_NE(contains[0].id, contains[1].id);
    EXPECT_EQ(presetSiteRules(URLRuleType::specific).size(), 1u);
    EXPECT_TRUE(presetSiteRules(URLRuleType::suffix).empty());
    for (const auto& rule : contains) {
        EXPECT_EQ(rule.action, RuleAction::block);
        EXPECT_FALSE(rule.highPriority);
    }
}

TEST(RecordJsonTest, AppsLegacySitesSchedulesAndTimesRequireEveryKey) {
    BlockedAppInfo app = BlockedAppInfo::make(QStringLiteral("/usr/share/applications/editor.desktop"), QStringLiteral("Editor"),
                                              QStringLiteral("org.example.Editor"));
    app.int1 = 4;
    EXPECT_EQ(BlockedAppInfo::fromJson(app.toJson()), app);
    QJsonObject withoutSpare = app.toJson();
    withoutSpare.remove(QStringLiteral("string3"));
    EXPECT_FALSE(BlockedAppInfo::fromJson(withoutSpare));

    BlockedSiteInfo site;
    site.url = QStringLiteral("a.test");
    EXPECT_EQ(BlockedSiteInfo::fromJson(site.toJson()), site);
    QJsonObject siteWithNull = site.toJson();
    siteWithNull.insert(QStringLiteral("int2"), QJsonValue::Null);
    EXPECT_FALSE(BlockedSiteInfo::fromJson(siteWithNull)) << "a null is no value for a required key";

    Schedule schedule;
    schedule.daysActive = {true, false, true};
    schedule.endTime = {17, 30};
    schedule.string2 = QStringLiteral("s");
    EXPECT_EQ(Schedule::fromJson(schedule.toJson()), schedule);
    QJsonObject scheduleWithoutSpare = schedule.toJson();
    scheduleWithoutSpare.remove(QStringLiteral("string3"));
    EXPECT_FALSE(Schedule::fromJson(scheduleWithoutSpare));
    QJsonObject scheduleWithNumberDay = schedule.toJson();
    scheduleWithNumberDay.insert(QStringLiteral("daysActive"), QJsonArray{QJsonValue(true), QJsonValue(1)});
    EXPECT_FALSE(Schedule::fromJson(scheduleWithNumberDay));

    EXPECT_FALSE(SpecificTime::fromJson(parse(R"({"hour":7})")));
    EXPECT_FALSE(SpecificTime::fromJson(parse(R"({"hour":7,"minute":1.5})")));
    EXPECT_EQ(SpecificTime::fromJson(parse(R"({"hour":7,"minute":5})")), (SpecificTime{7, 5}));
}

TEST(RecordJsonTest, AppIconFileComesFromItsLocationText) {
    const auto good = BlockedAppInfo::make(QStringLiteral("file:///opt/Editor/editor.desktop"), QStringLiteral("Editor"), {});
    EXPECT_EQ(good.iconFilePath(), QStringLiteral("/opt/Editor/editor.desktop"));
    const auto plainPath = BlockedAppInfo::make(QStringLiteral("/usr/share/applications/editor.desktop"), {}, {});
    EXPECT_EQ(plainPath.iconFilePath(), QStringLiteral("/usr/share/applications/editor.desktop"));
    const auto spaced = BlockedAppInfo::make(QStringLiteral("/Applications/My Editor.app"), {}, {});
    EXPECT_EQ(spaced.iconFilePath(), std::nullopt);
}

TEST(TimeOfDayTest, StoredTimesCarryOverLikeCalendarComponents) {
    const std::tuple<qint64, qint64, qint64, qint64> cases[] = {
        {9, 30, 9, 30}, {25, 0, 1, 0}, {7, 75, 8, 15}, {-1, 0, 23, 0}, {0, -30, 23, 30}, {23, 60, 0, 0},
    };
    Calendar::setCurrentTimeZoneForTesting("Europe/Berlin");
    for (const auto& [hour, minute, expectedHour, expectedMinute] : cases) {
        EXPECT_EQ(normalizedTimeOfDay(hour, minute), (SpecificTime{expectedHour, expectedMinute})) << hour << ":" << minute;
        EXPECT_EQ(hourMinute(timeOfDayDate(hour, minute)), (SpecificTime{expectedHour, expectedMinute}));
    }
    Calendar::setCurrentTimeZoneForTesting({});
}

}  // namespace
}  // namespace plumloft
