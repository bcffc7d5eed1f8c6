#pragma once

#include <QJsonObject>
#include <QString>
#include <map>
#include <optional>

#include "shared-contracts/ordered_json.h"

namespace plumloft {

// A few numbers that summarise one rule group, keyed by the dotted field keys of RuleChangeLedger.
struct RuleGroupPrint {
    QString mode;
    std::map<QString, qint64> fields;

    // Strict: both keys are required.
    static std::optional<RuleGroupPrint> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const RuleGroupPrint&, const RuleGroupPrint&) = default;
};

// The summary of all of a user's blocking rules; two taken at different times are compared by the ledger.
struct RuleFingerprint {
    qint64 schema = 0;
    std::map<QString, RuleGroupPrint> groups;
    std::map<QString, qint64> globals;

    // Strict: "schema", "groups" and "globals" are required.
    static std::optional<RuleFingerprint> fromJson(const QJsonObject& object, QString* error = nullptr);
    OrderedJson toJson() const;
    friend bool operator==(const RuleFingerprint&, const RuleFingerprint&) = default;
};

}  // namespace plumloft
