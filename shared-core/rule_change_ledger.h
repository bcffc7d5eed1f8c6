#pragma once

#include <QString>
#include <map>
#include <optional>
#include <vector>

#include "shared-core/rule_fingerprint.h"

namespace plumloft {

enum class RuleChangeDirection { tighter, looser, neutral };
QString rawValue(RuleChangeDirection direction);
std::optional<RuleChangeDirection> ruleChangeDirectionFromRawValue(const QString& text);

struct RuleChange {
    QString field;  // the dotted key
    qint64 from = 0;
    qint64 to = 0;
    RuleChangeDirection direction = RuleChangeDirection::neutral;
    std::optional<QString> groupMode;  // absent for a global field
    friend bool operator==(const RuleChange&, const RuleChange&) = default;
};

// Compares two rule fingerprints field by field and labels each change as tightening, loosening or neither.
namespace RuleChangeLedger {

// The thirteen known fields, in the order changes are reported.
enum class Field {
    subjectAppCount,
    subjectAdultSites,
    conditionEnabled,
    conditionScheduleWindows,
    conditionStrictWindows,
    gatePauseTime,
    gateUnlockTime,
    gateExercise,
    stakesHardStop,
    stakesTimeLimit,
    stakesOpensGoal,
    stakesSeal,
    destinationTrimlyLinked,
};

const std::vector<Field>& allFields();
QString rawKey(Field field);
std::optional<Field> fieldFromRawKey(const QString& key);
RuleChangeDirection direction(Field field, qint64 from, qint64 to);

// The fingerprint layout these rules are written for, and the event name the phone side logs changes under.
inline constexpr qint64 fingerprintSchema = 3;
inline const QString changeEventName = QStringLiteral("rule_changed");

// Changes of the known fields present on both sides, in field order.
std::vector<RuleChange> fieldChanges(const std::map<QString, qint64>& earlier, const std::map<QString, qint64>& later,
                                     const std::optional<QString>& groupMode);
// Group changes by ascending group key, then the global changes; nothing across different schemas.
std::vector<RuleChange> diff(const RuleFingerprint& previous, const RuleFingerprint& current);

}  // namespace RuleChangeLedger
}  // namespace plumloft
