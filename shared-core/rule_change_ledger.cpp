#include "shared-core/rule_change_ledger.h"

#include <array>

namespace plumloft {
namespace {

enum class Rule { higherIsTighter, higherIsLooser, switchRule, limit };

struct FieldInfo {
    RuleChangeLedger::Field field;
    const char* key;
    Rule rule;
};

using RuleChangeLedger::Field;

const std::array<FieldInfo, 13> kFields = {{
    {Field::subjectAppCount, "subject.app_count", Rule::higherIsTighter},
    {Field::subjectAdultSites, "subject.adult_sites", Rule::switchRule},
    {Field::conditionEnabled, "condition.enabled", Rule::switchRule},
    {Field::conditionScheduleWindows, "condition.schedule_windows", Rule::higherIsTighter},
    {Field::conditionStrictWindows, "condition.strict_windows", Rule::higherIsTighter},
    {Field::gatePauseTime, "gate.pause_time", Rule::higherIsTighter},
    {Field::gateUnlockTime, "gate.unlock_time", Rule::higherIsLooser},
    {Field::gateExercise, "gate.exercise", Rule::switchRule},
    {Field::stakesHardStop, "stakes.hard_stop", Rule::switchRule},
    {Field::stakesTimeLimit, "stakes.time_limit", Rule::limit},
    {Field::stakesOpensGoal, "stakes.opens_goal", Rule::limit},
    {Field::stakesSeal, "stakes.seal", Rule::switchRule},
    {Field::destinationTrimlyLinked, "destination.trimly_linked", Rule::higherIsTighter},
}};

const FieldInfo& infoOf(Field field) {
    return kFields[static_cast<size_t>(field)];
}

// A group that limits nothing (no apps and no adult-site block) has no rules worth comparing.
bool isEmptyOfSubjects(const RuleGroupPrint& group) {
    const auto apps = group.fields.find(QStringLiteral("subject.app_count"));
    if (apps == group.fields.end() || apps->second > 0) {
        return false;
    }
    const auto adult = group.fields.find(QStringLiteral("subject.adult_sites"));
    return adult == group.fields.end() || adult->second != 1;
}

}  // namespace

QString rawValue(RuleChangeDirection direction) {
    switch (direction) {
    case RuleChangeDirection::tighter:
        return QStringLiteral("tighter");
    case RuleChangeDirection::looser:
        return QStringLiteral("looser");
    case RuleChangeDirection::neutral:
        return QStringLiteral("neutral");
    }
    return QString();
}

std::optional<RuleChangeDirection> ruleChangeDirectionFromRawValue(const QString& text) {
    for (const auto direction : {RuleChangeDirection::tighter, RuleChangeDirection::looser, RuleChangeDirection::neutral}) {
        if (rawValue(direction) == text) {
            return direction;
        }
    }
    return std::nullopt;
}

namespace RuleChangeLedger {

const std::vector<Field>& allFields() {
    static const std::vector<Field> fields = [] {
        std::vector<Field> out;
        for (const FieldInfo& info : kFields) {
            out.push_back(info.field);
        }
        return out;
    }();
    return fields;
}

QString rawKey(Field field) {
    return QString::fromLatin1(infoOf(field).key);
}

std::optional<Field> fieldFromRawKey(const QString& key) {
    for (const FieldInfo& info : kFields) {
        if (key == QLatin1String(info.key)) {
            return info.field;
        }
    }
    return std::nullopt;
}

RuleChangeDirection direction(Field field, qint64 from, qint64 to) {
    switch (infoOf(field).rule) {
    case Rule::higherIsTighter:
        return to > from ? RuleChangeDirection::tighter : RuleChangeDirection::looser;
    case Rule::higherIsLooser:
        return to > from ? RuleChangeDirection::looser : RuleChangeDirection::tighter;
    case Rule::switchRule:
        if (from == 0) {
            return RuleChangeDirection::tighter;
        }
        return to == 0 ? RuleChangeDirection::looser : RuleChangeDirection::neutral;
    case Rule::limit:
        if (from == 0) {
            return RuleChangeDirection::tighter;
        }
        if (to == 0) {
            return RuleChangeDirection::looser;
        }
        return to > from ? RuleChangeDirection::looser : RuleChangeDirection::tighter;
    }
    return RuleChangeDirection::neutral;
}

std::vector<RuleChange> fieldChanges(const std::map<QString, qint64>& earlier, const std::map<QString, qint64>& later,
                                     const std::optional<QString>& groupMode) {
    std::vector<RuleChange> changes;
    for (const FieldInfo& info : kFields) {
        const QString key = QString::fromLatin1(info.key);
        const auto before = earlier.find(key);
        const auto after = later.find(key);
        if (before == earlier.end() || after == later.end() || before->second == after->second) {
            continue;
        }
        changes.push_back({key, before->second, after->second, direction(info.field, before->second, after->second), groupMode});
    }
    return changes;
}

std::vector<RuleChange> diff(const RuleFingerprint& previous, const RuleFingerprint& current) {
    if (previous.schema != current.schema) {
        return {};
    }
    std::vector<RuleChange> changes;
    // std::map keeps the groups in ascending key order.
    for (const auto& [key, later] : current.groups) {
        const auto earlier = previous.groups.find(key);
        if (earlier == previous.groups.end() || isEmptyOfSubjects(earlier->second) || isEmptyOfSubjects(later)) {
            continue;
        }
        const auto groupChanges = fieldChanges(earlier->second.fields, later.fields, later.mode);
        changes.insert(changes.end(), groupChanges.begin(), groupChanges.end());
    }
    const auto globalChanges = fieldChanges(previous.globals, current.globals, std::nullopt);
    changes.insert(changes.end(), globalChanges.begin(), globalChanges.end());
    return changes;
}

}  // namespace RuleChangeLedger
}  // namespace plumloft
