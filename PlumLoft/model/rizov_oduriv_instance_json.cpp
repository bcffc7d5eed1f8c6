// The stored JSON form of a group.

#include <QJsonArray>

#include "PlumLoft/model/record_json.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "platform/foundation/json.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

template <typename T>
QJsonArray arrayOf(const std::vector<T>& items) {
    QJsonArray array;
    for (const T& item : items) {
        array.append(item.toJson());
    }
    return array;
}

// Decodes an array of records; the first element that fails fails the reader.
template <typename T>
std::vector<T> readRecords(json::Reader& reader, const QString& key) {
    std::vector<T> items;
    const QJsonArray array = reader.array(key);
    for (qsizetype i = 0; i < array.size(); ++i) {
        QString error;
        auto item = T::fromJson(array.at(i), &error);
        if (!item) {
            reader.fail(QStringLiteral("\"%1\"[%2]: %3").arg(key).arg(i).arg(error));
            return {};
        }
        items.push_back(std::move(*item));
    }
    return items;
}

}  // namespace

QJsonObject RizovOdurivInstance::toJson() const {
    QJsonObject object{
        {QStringLiteral("schedule"), schedule.toJson()},
        {QStringLiteral("id"), uuidString(id)},
        {QStringLiteral("alwaysActive"), alwaysActive},
        {QStringLiteral("whitelisted"), whitelisted},
        {QStringLiteral("apps"), arrayOf(apps)},
        {QStringLiteral("customSites"), arrayOf(customSites)},
        {QStringLiteral("pauseTimeIndex"), pauseTimeIndex},
        {QStringLiteral("unlockTimeIndex"), unlockTimeIndex},
        {QStringLiteral("dailyOpenGoalIndex"), dailyOpenGoalIndex},
        {QStringLiteral("pauseMessageIndex"), pauseMessageIndex},
        {QStringLiteral("pauseMessageCustom"), pauseMessageCustom},
        {QStringLiteral("increasePauseByOneSecond"), increasePauseByOneSecond},
        {QStringLiteral("blockAfterMaxOpens"), blockAfterMaxOpens},
        {QStringLiteral("isDisabled"), isDisabled},
        {QStringLiteral("strictBlockedEnabled"), strictBlockedEnabled},
        {QStringLiteral("gracePeriod"), gracePeriod},
        {QStringLiteral("groupName"), groupName},
        {QStringLiteral("streakStart"), json::referenceDateValue(streakStart)},
        {QStringLiteral("alternativeExerciseIndex"), alternativeExerciseIndex},
        {QStringLiteral("breathingTimeIndex"), breathingTimeIndex},
        {QStringLiteral("exerciseUnlockTypeIndex"), exerciseUnlockTypeIndex},
        {QStringLiteral("totalDailyTimeIndex"), totalDailyTimeIndex},
        {QStringLiteral("passwordNumberIndex"), passwordNumberIndex},
        {QStringLiteral("passwordIncreasePerOpen"), passwordIncreasePerOpen},
        {QStringLiteral("customDailyOpenGoal"), customDailyOpenGoal},
        {QStringLiteral("customPauseTime"), customPauseTime},
        {QStringLiteral("customUnlockTimeMinutes"), customUnlockTimeMinutes},
        {QStringLiteral("customUnlockTimeSeconds"), customUnlockTimeSeconds},
        {QStringLiteral("customPasswordCount"), customPasswordCount},
        {QStringLiteral("numberStepsToUnlockIndex"), numberStepsToUnlockIndex},
        {QStringLiteral("quickUnlockTimeIndex"), quickUnlockTimeIndex},
        {QStringLiteral("cooldownTimeIndex"), cooldownTimeIndex},
        {QStringLiteral("hideStrictBlockedApps"), hideStrictBlockedApps},
        {QStringLiteral("date1"), json::referenceDateValue(date1)},
        {QStringLiteral("date2"), json::referenceDateValue(date2)},
        {QStringLiteral("date3"), json::referenceDateValue(date3)},
    };
    if (timeWindows) {
        object.insert(QStringLiteral("timeWindows"), ScheduleBucket::listToJson(*timeWindows));
    }
    record_json::writeBools(object, {bool1, bool2, bool3, bool4, bool5, bool6, bool7, bool8, bool9});
    record_json::writeInts(object, {int1, int2, int3, int4, int5, int6, int7, int8});
    record_json::writeStrings(object, {string1, string2, string3, string4});
    return object;
}

std::vector<MatchedSiteInfo> RizovOdurivInstance::rulesFromLegacySites(const std::vector<BlockedSiteInfo>& sites,
                                                                       bool allowListMode) {
    std::vector<MatchedSiteInfo> rules;
    for (const BlockedSiteInfo& site : sites) {
        rules.push_back(
            MatchedSiteInfo::make(URLRuleType::contains, site.url, allowListMode ? RuleAction::allow : RuleAction::block));
    }
    return rules;
}

std::optional<RizovOdurivInstance> RizovOdurivInstance::fromJson(const QJsonValue& value, QString* error) {
    RizovOdurivInstance group;
    // An element that is no object at all holds nothing of a group: it stands as a new one, so that one stray
    // value does not make every other group of the list unreadable.
    if (!value.isObject()) {
        return group;
    }
    const QJsonObject object = value.toObject();
    json::Reader reader(object);
    const auto key = [](const char* name) { return QString::fromLatin1(name); };

    // The legacy site conversion needs the list mode first.
    group.bool9 = reader.boolean(key("bool9"), group.bool9);
    if (reader.has(key("customSites"))) {
        group.customSites = readRecords<MatchedSiteInfo>(reader, key("customSites"));
    } else if (reader.has(key("sites"))) {
        group.customSites = rulesFromLegacySites(readRecords<BlockedSiteInfo>(reader, key("sites")), group.bool9);
    }

    if (reader.has(key("schedule"))) {
        QString scheduleError;
        if (auto schedule = Schedule::fromJson(object.value(key("schedule")), &scheduleError)) {
            group.schedule = std::move(*schedule);
        } else {
            reader.fail(scheduleError);
        }
    }
    if (const auto id = reader.optionalUuid(key("id"))) {
        group.id = *id;
    }
    group.alwaysActive = reader.boolean(key("alwaysActive"), group.alwaysActive);
    group.whitelisted = reader.boolean(key("whitelisted"), group.whitelisted);
    if (reader.has(key("apps"))) {
        group.apps = readRecords<BlockedAppInfo>(reader, key("apps"));
    }

    group.pauseTimeIndex = reader.int64(key("pauseTimeIndex"), group.pauseTimeIndex);
    group.unlockTimeIndex = reader.int64(key("unlockTimeIndex"), group.unlockTimeIndex);
    group.dailyOpenGoalIndex = reader.int64(key("dailyOpenGoalIndex"), group.dailyOpenGoalIndex);
    group.pauseMessageIndex = reader.int64(key("pauseMessageIndex"), group.pauseMessageIndex);
    group.pauseMessageCustom = reader.string(key("pauseMessageCustom"), group.pauseMessageCustom);
    group.increasePauseByOneSecond = reader.boolean(key("increasePauseByOneSecond"), group.increasePauseByOneSecond);
    group.blockAfterMaxOpens = reader.boolean(key("blockAfterMaxOpens"), group.blockAfterMaxOpens);
    group.isDisabled = reader.boolean(key("isDisabled"), group.isDisabled);
    group.strictBlockedEnabled = reader.boolean(key("strictBlockedEnabled"), group.strictBlockedEnabled);
    group.gracePeriod = reader.int64(key("gracePeriod"), group.gracePeriod);
    group.groupName = reader.string(key("groupName"), group.groupName);
    group.streakStart = reader.referenceDate(key("streakStart"), group.streakStart);

    // Windows that cannot be read are dropped rather than failing the group: it then follows its legacy schedule.
    if (reader.has(key("timeWindows"))) {
        group.timeWindows = ScheduleBucket::listFromJson(object.value(key("timeWindows")));
    }

    group.alternativeExerciseIndex = reader.int64(key("alternativeExerciseIndex"), group.alternativeExerciseIndex);
    group.breathingTimeIndex = reader.int64(key("breathingTimeIndex"), group.breathingTimeIndex);
    group.exerciseUnlockTypeIndex = reader.int64(key("exerciseUnlockTypeIndex"), group.exerciseUnlockTypeIndex);
    group.totalDailyTimeIndex = reader.int64(key("totalDailyTimeIndex"), group.totalDailyTimeIndex);
    group.passwordNumberIndex = reader.int64(key("passwordNumberIndex"), group.passwordNumberIndex);
    group.passwordIncreasePerOpen = reader.boolean(key("passwordIncreasePerOpen"), group.passwordIncreasePerOpen);
    group.customDailyOpenGoal = reader.int64(key("customDailyOpenGoal"), group.customDailyOpenGoal);
    group.customPauseTime = reader.int64(key("customPauseTime"), group.customPauseTime);

    // Older versions stored whole minutes under "customUnlockTime"; the pair of newer keys wins when both are
    // there (a null counts as there).
    if (object.contains(key("customUnlockTimeMinutes")) && object.contains(key("customUnlockTimeSeconds"))) {
        group.customUnlockTimeMinutes = reader.int64(key("customUnlockTimeMinutes"), 7);
        group.customUnlockTimeSeconds = reader.int64(key("customUnlockTimeSeconds"), 0);
    } else if (reader.has(key("customUnlockTime"))) {
        group.customUnlockTimeMinutes = reader.int64(key("customUnlockTime"), 7);
        group.customUnlockTimeSeconds = 0;
    }

    group.customPasswordCount = reader.int64(key("customPasswordCount"), group.customPasswordCount);
    group.numberStepsToUnlockIndex = reader.int64(key("numberStepsToUnlockIndex"), group.numberStepsToUnlockIndex);
    group.quickUnlockTimeIndex = reader.int64(key("quickUnlockTimeIndex"), group.quickUnlockTimeIndex);
    group.cooldownTimeIndex = reader.int64(key("cooldownTimeIndex"), group.cooldownTimeIndex);
    group.hideStrictBlockedApps = reader.boolean(key("hideStrictBlockedApps"), group.hideStrictBlockedApps);
    record_json::readBools(
        reader, {&group.bool1, &group.bool2, &group.bool3, &group.bool4, &group.bool5, &group.bool6, &group.bool7, &group.bool8},
        false);
    record_json::readInts(
        reader, {&group.int1, &group.int2, &group.int3, &group.int4, &group.int5, &group.int6, &group.int7, &group.int8}, false);
    record_json::readStrings(reader, {&group.string1, &group.string2, &group.string3, &group.string4}, false);
    group.date1 = reader.referenceDate(key("date1"), group.date1);
    group.date2 = reader.referenceDate(key("date2"), group.date2);
    group.date3 = reader.referenceDate(key("date3"), group.date3);

    if (!reader.ok()) {
        record_json::setError(error, reader.error());
        return std::nullopt;
    }
    return group;
}

}  // namespace plumloft
