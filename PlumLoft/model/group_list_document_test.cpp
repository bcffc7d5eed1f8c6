#include "PlumLoft/model/group_list_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/set_aside_files.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/foundation/uuid.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using ::testing::HasSubstr;

// One stored group written by hand from the key table: every written key with a value that differs from the
// new-group default, so that a field read from or written to the wrong key shows.
const char kStoredGroup[] = R"({
  "schedule": {"active": false, "bool1": true, "bool2": false, "bool3": false, "bool4": false,
               "int1": 1, "int2": 2, "int3": 3, "string1": "s1", "string2": "", "string3": "s3",
               "daysActive": [false, true, true, true, true, true, false],
               "startTime": {"hour": 9, "minute": 15}, "endTime": {"hour": 17, "minute": 45}},
  "timeWindows": [{"kind": "limited", "intervals": [{"id": "W1", "startMinute": 555, "endMinute": 1065, "days": 62,
                   "label": "Custom", "iconName": "clock"}]},
                  {"kind": "breakTime", "intervals": []}],
  "id": "E621E1F8-C36C-495A-93FC-0C247A3E6E5F",
  "alwaysActive": false,
  "whitelisted": false,
  "apps": [{"appUrl": "/usr/share/applications/mail.desktop", "appName": "Mail", "appBundle": "org.example.Mail",
            "bool1": false, "bool2": true, "bool3": false, "bool4": false, "int1": 0, "int2": 7,
            "string1": "", "string2": "", "string3": "a3"}],
  "customSites": [{"id": "R1", "ruleType": "suffix", "pattern": ".news.test", "action": "allow", "highPriority": true,
                   "bool1": false, "bool2": false, "bool3": false, "bool4": true, "int1": -4, "int2": 0,
                   "string1": "r1", "string2": "", "string3": ""}],
  "pauseTimeIndex": 6, "unlockTimeIndex": 14, "dailyOpenGoalIndex": 11, "pauseMessageIndex": 0,
  "pauseMessageCustom": "Breathe first", "increasePauseByOneSecond": true, "blockAfterMaxOpens": true,
  "isDisabled": true, "strictBlockedEnabled": false, "gracePeriod": 30, "groupName": "Evenings",
  "streakStart": 725846400.125,
  "alternativeExerciseIndex": 4, "breathingTimeIndex": 6, "exerciseUnlockTypeIndex": 2, "totalDailyTimeIndex": 3,
  "passwordNumberIndex": 9, "passwordIncreasePerOpen": true, "customDailyOpenGoal": 12, "customPauseTime": 40,
  "customUnlockTimeMinutes": 3, "customUnlockTimeSeconds": 30, "customPasswordCount": 6,
  "numberStepsToUnlockIndex": 1, "quickUnlockTimeIndex": 2, "cooldownTimeIndex": 5, "hideStrictBlockedApps": true,
  "bool1": true, "bool2": true, "bool3": false, "bool4": false, "bool5": false, "bool6": false, "bool7": false,
  "bool8": true, "bool9": false,
  "int1": 1, "int2": 0, "int3": 0, "int4": 0, "int5": 0, "int6": 0, "int7": 0, "int8": 9007199254740993,
  "string1": "", "string2": "two", "string3": "", "string4": "four",
  "date1": 0, "date2": -86400.5, "date3": 1000000000
})";

QJsonObject storedGroup() {
    return QJsonDocument::fromJson(kStoredGroup).object();
}

QByteArray listOf(std::initializer_list<QJsonValue> groups) {
    QJsonArray array;
    for (const QJsonValue& group : groups) {
        array.append(group);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QJsonObject with(QJsonObject object, const char* key, const QJsonValue& value) {
    object.insert(QString::fromLatin1(key), value);
    return object;
}

QJsonObject without(QJsonObject object, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        object.remove(QString::fromLatin1(key));
    }
    return object;
}

TEST(GroupJsonTest, EveryKeyLandsInItsFieldAndIsWrittenBackUnchanged) {
    ASSERT_FALSE(storedGroup().isEmpty());
    QString error;
    const auto group = RizovOdurivInstance::fromJson(storedGroup(), &error);
    ASSERT_TRUE(group) << error.toStdString();

    EXPECT_EQ(uuidString(group->id), QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_FALSE(group->schedule.active);
    EXPECT_EQ(group->schedule.startTime, (SpecificTime{9, 15}));
    EXPECT_EQ(group->schedule.int3, 3);
    ASSERT_TRUE(group->timeWindows);
    EXPECT_EQ(group->timeWindows->size(), 2u);
    EXPECT_EQ(group->apps.at(0).appBundle, QStringLiteral("org.example.Mail"));
    EXPECT_EQ(group->apps.at(0).string3, QStringLiteral("a3"));
    EXPECT_EQ(group->customSites.at(0).ruleType, URLRuleType::suffix);
    EXPECT_EQ(group->customSites.at(0).int1, -4);
    EXPECT_EQ(group->pauseTimeIndex, 6);
    EXPECT_EQ(group->pauseMessageCustom, QStringLiteral("Breathe first"));
    EXPECT_EQ(group->gracePeriod, 30);
    EXPECT_EQ(group->streakStart, Date::fromSecondsSinceReferenceDate(725846400.125));
    EXPECT_EQ(group->streakStart.timeIntervalSince1970(), 1704153600.125) << "2024-01-02 00:00:00.125 UTC";
    EXPECT_EQ(group->customUnlockTimeMinutes, 3);
    EXPECT_EQ(group->customUnlockTimeSeconds, 30);
    EXPECT_EQ(group->numberStepsToUnlockIndex, 1);
    EXPECT_TRUE(group->bool1);
    EXPECT_TRUE(group->bool8);
    EXPECT_EQ(group->int8, 9007199254740993) << "64-bit integers stay exact";
    EXPECT_EQ(group->string4, QStringLiteral("four"));
    EXPECT_EQ(group->date2, Date::fromSecondsSinceReferenceDate(-86400.5));

    EXPECT_EQ(group->toJson(), storedGroup()) << QJsonDocument(group->toJson()).toJson().toStdString();

    // Through the stored bytes: decoding what was encoded gives the same groups and the same bytes again.
    const QByteArray bytes = GroupListDocument::encode({*group, RizovOdurivInstance()});
    const auto decoded = GroupListDocument::decode(bytes);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->size(), 2u);
    EXPECT_EQ((*decoded)[0], *group);
    EXPECT_EQ(GroupListDocument::encode(*decoded), bytes);
}

TEST(GroupJsonTest, MissingKeysTakeNewGroupDefaults) {
    TestClock clock(Date::fromSecondsSince1970(1'710'000'000.5));
    Clock::setCurrentForTesting(&clock);
    const auto first = RizovOdurivInstance::fromJson(QJsonObject{});
    const auto second = RizovOdurivInstance::fromJson(QJsonObject{});
    Clock::setCurrentForTesting(nullptr);

    ASSERT_TRUE(first && second);
    EXPECT_NE(first->id, second->id);
    EXPECT_NE(*first, *second);
    const RizovOdurivInstance& g = *first;
    EXPECT_TRUE(g.alwaysActive);
    EXPECT_TRUE(g.whitelisted);
    EXPECT_EQ(g.schedule, Schedule());
    EXPECT_EQ(g.pauseTimeIndex, 1);
    EXPECT_EQ(g.unlockTimeIndex, 4);
    EXPECT_EQ(g.dailyOpenGoalIndex, 4);
    EXPECT_EQ(g.pauseMessageIndex, 1);
    EXPECT_EQ(g.customDailyOpenGoal, 5);
    EXPECT_EQ(g.customPauseTime, 5);
    EXPECT_EQ(g.customUnlockTimeMinutes, 7);
    EXPECT_EQ(g.customUnlockTimeSeconds, 0);
    EXPECT_EQ(g.customPasswordCount, 1);
    EXPECT_EQ(g.numberStepsToUnlockIndex, 3);
    EXPECT_EQ(g.streakStart, clock.now());
    EXPECT_EQ(g.date1, clock.now());
    EXPECT_EQ(g.date3, clock.now());
    EXPECT_FALSE(g.timeWindows);
    EXPECT_TRUE(g.customSites.empty());
}

TEST(GroupJsonTest, LegacySiteListsBecomeRulesOfTheListMode) {
    const QJsonArray legacySites = {
        QJsonObject{{"url", " Site.test/A "},
                    {"bool1", false},
                    {"bool2", false},
                    {"bool3", false},
                    {"bool4", true},
                    {"int1", 0},
                    {"int2", 0},
                    {"string1", ""},
                    {"string2", ""},
                    {"string3", "dropped"}},
        QJsonObject{{"url", "b.test"},
                    {"bool1", false},
                    {"bool2", false},
                    {"bool3", false},
                    {"bool4", false},
                    {"int1", 0},
                    {"int2", 0},
                    {"string1", ""},
                    {"string2", ""},
                    {"string3", ""}},
    };
    struct Case {
        const char* what;
        QJsonObject object;
        RuleAction action;
    };
    const Case cases[] = {
        {"allow-list mode", QJsonObject{{"sites", legacySites}, {"bool9", true}}, RuleAction::allow},
        {"block mode", QJsonObject{{"sites", legacySites}, {"bool9", false}}, RuleAction::block},
        {"no mode stored", QJsonObject{{"sites", legacySites}}, RuleAction::block},
        {"null rules fall back", QJsonObject{{"sites", legacySites}, {"customSites", QJsonValue::Null}}, RuleAction::block},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto group = RizovOdurivInstance::fromJson(c.object);
        ASSERT_TRUE(group);
        ASSERT_EQ(group->customSites.size(), 2u);
        EXPECT_EQ(group->customSites[0].pattern, QStringLiteral(" Site.test/A ")) << "no trimming, no lower-casing";
        EXPECT_EQ(group->customSites[1].pattern, QStringLiteral("b.test"));
        EXPECT_NE(group->customSites[0].id, group->customSites[1].id);
        for (const MatchedSiteInfo& rule : group->customSites) {
            EXPECT_EQ(rule.ruleType, URLRuleType::contains);
            EXPECT_EQ(rule.action, c.action);
            EXPECT_TRUE(uuidFromString(rule.id));
            EXPECT_FALSE(rule.bool4);
            EXPECT_TRUE(rule.string3.isEmpty());
        }
        const QJsonObject written = group->toJson();
        EXPECT_FALSE(written.contains(QStringLiteral("sites")));
        EXPECT_EQ(written.value(QStringLiteral("customSites")).toArray().size(), 2);
    }
    const auto both = RizovOdurivInstance::fromJson(QJsonObject{{"sites", legacySites}, {"customSites", QJsonArray{}}});
    ASSERT_TRUE(both);
    EXPECT_TRUE(both->customSites.empty()) << "present rules win, even an empty list";
}

TEST(GroupJsonTest, CustomUnlockTimeReadsTheNewerPairOrTheOldMinutes) {
    struct Case {
        const char* what;
        QJsonObject object;
        qint64 minutes;
        qint64 seconds;
    };
    const Case cases[] = {
        {"old minutes only", QJsonObject{{"customUnlockTime", 12}}, 12, 0},
        {"lone newer key is ignored", QJsonObject{{"customUnlockTime", 12}, {"customUnlockTimeMinutes", 3}}, 12, 0},
        {"newer pair wins",
         QJsonObject{{"customUnlockTime", 12}, {"customUnlockTimeMinutes", 3}, {"customUnlockTimeSeconds", 30}}, 3, 30},
        {"nulls in the pair count as present",
         QJsonObject{{"customUnlockTime", 12}, {"customUnlockTimeMinutes", QJsonValue::Null}, {"customUnlockTimeSeconds", 30}}, 7,
         30},
        {"null old minutes", QJsonObject{{"customUnlockTime", QJsonValue::Null}}, 7, 0},
        {"nothing", QJsonObject{}, 7, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto group = RizovOdurivInstance::fromJson(c.object);
        ASSERT_TRUE(group);
        EXPECT_EQ(group->customUnlockTimeMinutes, c.minutes);
        EXPECT_EQ(group->customUnlockTimeSeconds, c.seconds);
        EXPECT_FALSE(group->toJson().contains(QStringLiteral("customUnlockTime")));
    }
}

TEST(GroupJsonTest, AWrongTypeAnywhereFailsTheWholeListButUnreadableWindowsOnlyDropThemselves) {
    const QJsonObject good = storedGroup();
    struct Case {
        const char* what;
        QJsonObject broken;
    };
    const Case cases[] = {
        {"index as text", with(good, "pauseTimeIndex", "2")},
        {"index with a fraction", with(good, "unlockTimeIndex", 4.5)},
        {"flag as number", with(good, "isDisabled", 1)},
        {"id not a UUID", with(good, "id", "group-1")},
        {"instant as text", with(good, "streakStart", "2024-01-01")},
        {"spare text as number", with(good, "string2", 2)},
        {"rule without action", with(good, "customSites", QJsonArray{QJsonObject{{"ruleType", "exact"}, {"pattern", "p"}}})},
        {"apps not an array", with(good, "apps", QJsonObject{})},
        {"schedule missing a key", with(good, "schedule", without(good.value("schedule").toObject(), {"string3"}))},
        {"legacy site missing a key",
         with(without(good, {"customSites"}), "sites", QJsonArray{QJsonObject{{"url", "a"}, {"bool1", false}}})},
        {"old unlock minutes as text", with(without(good, {"customUnlockTimeSeconds"}), "customUnlockTime", "5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_FALSE(GroupListDocument::decode(listOf({QJsonObject{}, c.broken}), &error));
        EXPECT_THAT(error.toStdString(), HasSubstr("group 1"));
    }

    for (const QJsonValue& windows : {QJsonValue("text"), QJsonValue(QJsonArray{QJsonObject{{"kind", "weekly"}}})}) {
        const auto decoded = GroupListDocument::decode(listOf({with(good, "timeWindows", windows)}));
        ASSERT_TRUE(decoded);
        EXPECT_FALSE((*decoded)[0].timeWindows);
        EXPECT_EQ((*decoded)[0].groupName, QStringLiteral("Evenings"));
    }
    EXPECT_FALSE(GroupListDocument::decode("{\"not\": \"a list\"}"));
    EXPECT_FALSE(GroupListDocument::decode("[{\"id\": "));
}

TEST(GroupJsonTest, TimeWindowsKeyIsWrittenOnlyForAGroupWithWindows) {
    RizovOdurivInstance group;
    EXPECT_FALSE(group.toJson().contains(QStringLiteral("timeWindows")));
    group.timeWindows = std::vector<ScheduleBucket>{};
    EXPECT_EQ(group.toJson().value(QStringLiteral("timeWindows")), QJsonValue(QJsonArray{}));
    EXPECT_EQ(GroupListDocument::encode({}), QByteArray("[]"));
}

// An encoder that keeps each group's text from the list before writes what encoding the list afresh writes,
// through every kind of change between saves.
TEST(GroupJsonTest, KeptEncodingsMatchAFreshEncodingAfterEveryChange) {
    const auto named = [](const char* name, int sites) {
        RizovOdurivInstance group;
        group.groupName = QString::fromLatin1(name);
        for (int i = 0; i < sites; ++i) {
            group.addBlockedSite(QStringLiteral("%1-%2.example").arg(group.groupName).arg(i));
        }
        return group;
    };
    const RizovOdurivInstance work = named("Work", 3);
    const RizovOdurivInstance news = named("News", 2);
    RizovOdurivInstance renamed = work;
    renamed.groupName = QStringLiteral("Deep work");
    RizovOdurivInstance edited = news;
    edited.customSites.front().action = RuleAction::allow;
    RizovOdurivInstance twin = named("Twin", 1);
    twin.id = work.id;
    // Edits of the rules themselves, whose texts are kept one by one.
    RizovOdurivInstance ruleAtFront = edited;
    ruleAtFront.customSites.insert(
        ruleAtFront.customSites.begin(),
        MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("front.example"), RuleAction::block));
    RizovOdurivInstance ruleRemoved = ruleAtFront;
    ruleRemoved.customSites.erase(ruleRemoved.customSites.begin() + 1);
    RizovOdurivInstance rulesSwapped = ruleRemoved;
    std::swap(rulesSwapped.customSites.front(), rulesSwapped.customSites.back());
    RizovOdurivInstance ruleRenamedInPlace = rulesSwapped;
    ruleRenamedInPlace.customSites.back().id = QStringLiteral("renewed");
    RizovOdurivInstance ruleSpareField = ruleRenamedInPlace;
    ruleSpareField.customSites.front().string1 = QStringLiteral("\"customSites\":[] in a text");
    // An app named like the rule list's key, written before it.
    ruleSpareField.apps = {BlockedAppInfo::make(QStringLiteral("/usr/share/applications/odd.desktop"),
                                                QStringLiteral(",\"customSites\":[]"), QStringLiteral("odd"))};
    RizovOdurivInstance twoRulesOfOneId = ruleSpareField;
    twoRulesOfOneId.customSites.push_back(twoRulesOfOneId.customSites.front());
    twoRulesOfOneId.customSites.back().pattern = QStringLiteral("twin.example");
    RizovOdurivInstance allRulesGone = twoRulesOfOneId;
    allRulesGone.customSites.clear();
    const std::vector<std::pair<const char*, std::vector<RizovOdurivInstance>>> steps = {
        {"first save", {work, news}},
        {"saved again unchanged", {work, news}},
        {"one renamed", {renamed, news}},
        {"a rule of the other changed", {renamed, edited}},
        {"reordered", {edited, renamed}},
        {"one removed", {edited}},
        {"a removed one back", {work, edited}},
        {"two of one id", {twin, work, twin}},
        {"a rule added at the front", {work, ruleAtFront}},
        {"a rule removed", {work, ruleRemoved}},
        {"two rules swapped", {work, rulesSwapped}},
        {"a rule's id changed", {work, ruleRenamedInPlace}},
        {"a rule's spare text changed, an oddly named app", {work, ruleSpareField}},
        {"two rules of one id", {work, twoRulesOfOneId}},
        {"every rule gone", {work, allRulesGone}},
        {"the rules back", {work, twoRulesOfOneId}},
        {"emptied", {}},
        {"after emptying", {work}},
    };
    GroupListDocument::Encoder encoder;
    for (const auto& [step, groups] : steps) {
        EXPECT_EQ(encoder.encode(groups), GroupListDocument::encode(groups)) << step;
    }
}

class GroupListStorageTest : public ::testing::Test {
protected:
    Defaults& suite() { return sharedDefaults(); }
    QString mainKey() const { return QString::fromLatin1(GroupListDocument::kDefaultsKey); }
    testing::TemporaryHome home_;
};

TEST_F(GroupListStorageTest, SavedListLoadsBackFromTheSuiteFile) {
    EXPECT_EQ(GroupListDocument::load(suite()).status, GroupListDocument::LoadResult::Status::absent);
    RizovOdurivInstance group;
    group.groupName = QStringLiteral("Work");
    GroupListDocument::save(suite(), {group});
    EXPECT_TRUE(suite().dataForKey(mainKey()).has_value()) << "stored as a data value";

    Defaults::resetAllForTesting();  // read the file again, as the next start would
    const auto result = GroupListDocument::load(sharedDefaults());
    ASSERT_EQ(result.status, GroupListDocument::LoadResult::Status::loaded);
    EXPECT_EQ(result.groups, std::vector<RizovOdurivInstance>{group});
}

// The engine saves at every edit: every reader of this process has the new list at once, the file a moment later.
TEST_F(GroupListStorageTest, AnEditSavedWithTheEncoderIsReadAtOnceAndReachesTheFileSoon) {
    ManualRunLoop loop;
    RizovOdurivInstance group;
    group.groupName = QStringLiteral("Work");
    GroupListDocument::Encoder encoder;
    GroupListDocument::save(suite(), {group}, encoder);
    group.bool9 = true;
    GroupListDocument::save(suite(), {group}, encoder);

    EXPECT_EQ(GroupListDocument::load(suite()).groups, std::vector<RizovOdurivInstance>{group});
    const auto inFile = [&] {
        const auto stored = QJsonDocument::fromJson(testing::readFile(suite().filePath())).object().value(mainKey()).toObject();
        return GroupListDocument::decode(QByteArray::fromBase64(stored.value(QStringLiteral("$data")).toString().toLatin1()));
    };
    EXPECT_FALSE(inFile()) << "written with the edit";
    loop.advance(Defaults::kDeferredWriteDelay);
    EXPECT_TRUE(testing::waitFor([&] { return inFile() == std::vector<RizovOdurivInstance>{group}; }));
}

TEST_F(GroupListStorageTest, UnreadableListSurvivesInItsBackupAfterASave) {
    TestClock clock(Date::fromSecondsSince1970(1'700'000'000));
    Clock::setCurrentForTesting(&clock);
    Calendar::setCurrentTimeZoneForTesting("UTC");
    const QByteArray unreadable = listOf({with(storedGroup(), "pauseTimeIndex", "2")});
    suite().setData(mainKey(), unreadable);

    const auto result = GroupListDocument::load(suite());
    EXPECT_EQ(result.status, GroupListDocument::LoadResult::Status::unreadable);
    EXPECT_TRUE(result.groups.empty());
    EXPECT_EQ(result.backupKey, QStringLiteral("rizovOdurivInstances.unreadable-20231114-221320"));

    // The engine starts empty and saves over the main key; the user's list is still there, byte for byte.
    GroupListDocument::save(suite(), {});
    Defaults::resetAllForTesting();
    EXPECT_EQ(sharedDefaults().dataForKey(result.backupKey), unreadable);
    EXPECT_EQ(sharedDefaults().dataForKey(mainKey()), QByteArray("[]"));

    const std::string log = home_.readLog().toStdString();
    EXPECT_THAT(log, HasSubstr("{INFO} unable to decode"));
    EXPECT_THAT(log, HasSubstr("{GRPS} Stored group list is unreadable (group 0: \"pauseTimeIndex\" is not an integer); "
                               "kept under \"rizovOdurivInstances.unreadable-20231114-221320\""));
    // The user is told where their groups are.
    EXPECT_EQ(SetAsideFiles::shared().files(),
              (std::vector<SetAsideFile>{{QStringLiteral("Your groups"), sharedDefaults().filePath(), result.backupKey,
                                          QStringLiteral("group 0: \"pauseTimeIndex\" is not an integer")}}));
    Clock::setCurrentForTesting(nullptr);
    Calendar::setCurrentTimeZoneForTesting({});
}

TEST_F(GroupListStorageTest, AnElementThatIsNotAGroupBecomesADefaultGroupAndTheOthersStay) {
    const QJsonObject kept = storedGroup();
    const RizovOdurivInstance fresh;
    for (const QJsonValue& stray :
         {QJsonValue(1), QJsonValue(), QJsonValue("Work"), QJsonValue(QJsonArray{}), QJsonValue(true)}) {
        SCOPED_TRACE(QJsonDocument(QJsonArray{stray}).toJson(QJsonDocument::Compact).toStdString());
        suite().setData(mainKey(), listOf({kept, stray, kept}));
        const auto result = GroupListDocument::load(suite());
        EXPECT_EQ(result.status, GroupListDocument::LoadResult::Status::loaded);
        ASSERT_EQ(result.groups.size(), 3u) << "the list keeps its length";
        EXPECT_EQ(result.groups[0].groupName, QStringLiteral("Evenings"));
        EXPECT_EQ(result.groups[2].groupName, QStringLiteral("Evenings"));
        const RizovOdurivInstance& stand = result.groups[1];
        EXPECT_NE(stand.id, result.groups[0].id);
        EXPECT_TRUE(stand.groupName.isEmpty());
        EXPECT_TRUE(stand.customSites.empty());
        EXPECT_EQ(stand.pauseTimeIndex, fresh.pauseTimeIndex);
        EXPECT_EQ(stand.unlockTimeIndex, fresh.unlockTimeIndex);
    }
}

// What the file held under the list's key is what its backup holds, to the character, whatever it was.
TEST_F(GroupListStorageTest, AnUnreadableValueIsKeptExactlyAsTheFileHeldIt) {
    const char* const cases[] = {
        R"({"$data": "!!!notbase64***"})",
        R"({"$data": "WzEs"})",  // base64 of a list that does not parse
        R"("plain text")",
        R"(12)",
        R"({"groups": []})",
    };
    for (const char* stored : cases) {
        SCOPED_TRACE(stored);
        testing::TemporaryHome home;
        const QString path = sharedDefaults().filePath();
        Defaults::resetAllForTesting();
        ASSERT_TRUE(testing::writeFile(path, QByteArrayLiteral("{\"rizovOdurivInstances\": ") + stored + "}"));
        const auto result = GroupListDocument::load(sharedDefaults());
        ASSERT_EQ(result.status, GroupListDocument::LoadResult::Status::unreadable);
        GroupListDocument::save(sharedDefaults(), {});
        Defaults::resetAllForTesting();

        const QJsonObject file = QJsonDocument::fromJson(testing::readFile(path)).object();
        const QJsonValue original = QJsonDocument::fromJson(QByteArrayLiteral("[") + stored + "]").array().at(0);
        EXPECT_EQ(file.value(result.backupKey), original) << testing::readFile(path).constData();
    }
}

TEST_F(GroupListStorageTest, TheSameUnreadableValueKeepsOneBackupAndAnotherGetsItsOwn) {
    TestClock clock(Date::fromSecondsSince1970(1'700'000'000));
    Clock::setCurrentForTesting(&clock);
    suite().setString(mainKey(), QStringLiteral("not data"));
    const QString first = GroupListDocument::load(suite()).backupKey;
    clock.advance(3600);
    EXPECT_EQ(GroupListDocument::load(suite()).backupKey, first) << "a later start finds its backup";
    EXPECT_EQ(suite().stringForKey(first), QStringLiteral("not data"));

    clock.set(Date::fromSecondsSince1970(1'700'000'000));
    suite().setData(mainKey(), QByteArray("[1,"));
    const QString second = GroupListDocument::load(suite()).backupKey;
    EXPECT_EQ(second, first + QStringLiteral("-2")) << "same second, other value";
    EXPECT_EQ(suite().dataForKey(second), QByteArray("[1,"));
    Clock::setCurrentForTesting(nullptr);
}

}  // namespace
}  // namespace plumloft
