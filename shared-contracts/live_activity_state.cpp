#include "shared-contracts/live_activity_state.h"

#include <cmath>

#include "platform/foundation/json.h"
#include "shared-contracts/record_reader.h"

namespace plumloft {
namespace {

constexpr double kMatchTolerance = 10;

}  // namespace

LiveActivityState::LiveActivityState(QString sessionID, std::optional<QString> activityID, double unlockStart, double unlockEnd,
                                     QString tokenJSON, bool cantMatch, bool isFullOpen, double todaysOpens, double opensGoal,
                                     std::optional<QString> laUnlockTaskID, std::optional<QString> laUpdateTaskID,
                                     std::optional<QString> laEndTaskID, std::optional<QString> updateToken,
                                     std::optional<QString> trimlySiteID)
    : activityID(std::move(activityID)),
      laUnlockTaskID(std::move(laUnlockTaskID)),
      laUpdateTaskID(std::move(laUpdateTaskID)),
      laEndTaskID(std::move(laEndTaskID)),
      updateToken(std::move(updateToken)),
      trimlySiteID(std::move(trimlySiteID)),
      sessionID_(std::move(sessionID)),
      unlockStart_(unlockStart),
      unlockEnd_(unlockEnd),
      tokenJSON_(std::move(tokenJSON)),
      cantMatch_(cantMatch),
      isFullOpen_(isFullOpen),
      todaysOpens_(todaysOpens),
      opensGoal_(opensGoal) {}

bool LiveActivityState::matches(double unlockStart, double unlockEnd) const {
    return std::fabs(unlockStart_ - unlockStart) < kMatchTolerance && std::fabs(unlockEnd_ - unlockEnd) < kMatchTolerance;
}

std::optional<LiveActivityState> LiveActivityState::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    const QString sessionID = reader.requiredString(QStringLiteral("sessionID"));
    const auto activityID = reader.optionalString(QStringLiteral("activityID"));
    const double unlockStart = reader.requiredNumber(QStringLiteral("unlockStart"));
    const double unlockEnd = reader.requiredNumber(QStringLiteral("unlockEnd"));
    const QString tokenJSON = reader.requiredString(QStringLiteral("tokenJSON"));
    const bool cantMatch = reader.requiredBoolean(QStringLiteral("cantMatch"));
    const bool isFullOpen = reader.requiredBoolean(QStringLiteral("isFullOpen"));
    const double todaysOpens = reader.requiredNumber(QStringLiteral("todaysOpens"));
    const double opensGoal = reader.requiredNumber(QStringLiteral("opensGoal"));
    const auto laUnlockTaskID = reader.optionalString(QStringLiteral("laUnlockTaskID"));
    const auto laUpdateTaskID = reader.optionalString(QStringLiteral("laUpdateTaskID"));
    const auto laEndTaskID = reader.optionalString(QStringLiteral("laEndTaskID"));
    const auto updateToken = reader.optionalString(QStringLiteral("updateToken"));
    const auto trimlySiteID = reader.optionalString(QStringLiteral("trimlySiteID"));
    if (!records::finish(reader, error)) {
        return std::nullopt;
    }
    return LiveActivityState(sessionID, activityID, unlockStart, unlockEnd, tokenJSON, cantMatch, isFullOpen, todaysOpens,
                             opensGoal, laUnlockTaskID, laUpdateTaskID, laEndTaskID, updateToken, trimlySiteID);
}

OrderedJson LiveActivityState::toJson() const {
    OrderedJson json = OrderedJson::object();
    json.insert(QStringLiteral("sessionID"), sessionID_);
    json.insertOptional(QStringLiteral("activityID"), activityID);
    json.insert(QStringLiteral("unlockStart"), unlockStart_)
        .insert(QStringLiteral("unlockEnd"), unlockEnd_)
        .insert(QStringLiteral("tokenJSON"), tokenJSON_)
        .insert(QStringLiteral("cantMatch"), cantMatch_)
        .insert(QStringLiteral("isFullOpen"), isFullOpen_)
        .insert(QStringLiteral("todaysOpens"), todaysOpens_)
        .insert(QStringLiteral("opensGoal"), opensGoal_);
    json.insertOptional(QStringLiteral("laUnlockTaskID"), laUnlockTaskID);
    json.insertOptional(QStringLiteral("laUpdateTaskID"), laUpdateTaskID);
    json.insertOptional(QStringLiteral("laEndTaskID"), laEndTaskID);
    json.insertOptional(QStringLiteral("updateToken"), updateToken);
    json.insertOptional(QStringLiteral("trimlySiteID"), trimlySiteID);
    return json;
}

}  // namespace plumloft
