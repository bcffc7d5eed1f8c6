#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

#include "shared-contracts/ordered_json.h"

namespace plumloft {

// The live activity of one unlock session: its window, tokens, task identifiers and today's opens.
// Nine fields are required in JSON; the optional ones are left out when absent. Numbers that JSON cannot
// hold make the encoded document unwritable (OrderedJson::serialized gives nothing) rather than null.
class LiveActivityState {
public:
    LiveActivityState(QString sessionID, std::optional<QString> activityID, double unlockStart, double unlockEnd,
                      QString tokenJSON, bool cantMatch, bool isFullOpen, double todaysOpens, double opensGoal,
                      std::optional<QString> laUnlockTaskID = std::nullopt, std::optional<QString> laUpdateTaskID = std::nullopt,
                      std::optional<QString> laEndTaskID = std::nullopt, std::optional<QString> updateToken = std::nullopt,
                      std::optional<QString> trimlySiteID = std::nullopt);

    const QString& sessionID() const { return sessionID_; }
    double unlockStart() const { return unlockStart_; }
    double unlockEnd() const { return unlockEnd_; }
    const QString& tokenJSON() const { return tokenJSON_; }
    bool cantMatch() const { return cantMatch_; }
    bool isFullOpen() const { return isFullOpen_; }
    double todaysOpens() const { return todaysOpens_; }
    double opensGoal() const { return opensGoal_; }

    // The replaceable fields.
    std::optional<QString> activityID;
    std::optional<QString> laUnlockTaskID;
    std::optional<QString> laUpdateTaskID;
    std::optional<QString> laEndTaskID;
    std::optional<QString> updateToken;
    std::optional<QString> trimlySiteID;

    // Both ends within ten seconds (exclusive) of the given window.
    bool matches(double unlockStart, double unlockEnd) const;

    static std::optional<LiveActivityState> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const LiveActivityState&, const LiveActivityState&) = default;

private:
    QString sessionID_;
    double unlockStart_;
    double unlockEnd_;
    QString tokenJSON_;
    bool cantMatch_;
    bool isFullOpen_;
    double todaysOpens_;
    double opensGoal_;
};

}  // namespace plumloft
