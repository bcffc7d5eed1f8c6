#include "PlumLoft/screentime/daily_goal_verdict.h"

#include <QJsonArray>

#include "platform/foundation/json.h"

namespace plumloft {

QJsonObject DailyGoalVerdict::toJson() const {
    QJsonArray hours;
    for (qint64 minutes : hourly) {
        hours.append(minutes);
    }
    return QJsonObject{{QStringLiteral("day"), day},
                       {QStringLiteral("used"), used},
                       {QStringLiteral("goal"), goal},
                       {QStringLiteral("hourly"), hours},
                       {QStringLiteral("beforeSetup"), beforeSetup}};
}

std::optional<DailyGoalVerdict> DailyGoalVerdict::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    DailyGoalVerdict verdict;
    verdict.day = reader.requiredString(QStringLiteral("day"));
    verdict.used = reader.requiredInt64(QStringLiteral("used"));
    verdict.goal = reader.requiredInt64(QStringLiteral("goal"));
    verdict.beforeSetup = reader.requiredBoolean(QStringLiteral("beforeSetup"));
    if (!object.value(QStringLiteral("hourly")).isArray()) {
        reader.fail(QStringLiteral("\"hourly\" is not a list"));
    }
    for (const QJsonValue& value : object.value(QStringLiteral("hourly")).toArray()) {
        const auto minutes = json::toInt64(value);
        if (!minutes) {
            reader.fail(QStringLiteral("\"hourly\" holds something other than whole numbers"));
            break;
        }
        verdict.hourly.push_back(*minutes);
    }
    if (!reader.ok()) {
        if (error) {
            *error = reader.error();
        }
        return std::nullopt;
    }
    return verdict;
}

}  // namespace plumloft
