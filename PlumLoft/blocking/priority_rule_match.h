#pragma once

#include <QString>
#include <QtGlobal>

#include "PlumLoft/model/rizov_oduriv_instance.h"

namespace plumloft {

// The result of matching an address against the groups: the deciding group, the key under which the rule's
// daily opens and unlocks are counted, and the winning rule (made up for an adult-site match and for an
// allow-list group's "every other site").
struct PriorityRuleMatch {
    // A copy of the deciding group, taken at match time.
    RizovOdurivInstance instance;
    // "<group id>|<rule id>", "<group id>|off-whitelist" or "<group id>|adult:<domain>".
    QString opensKey;
    MatchedSiteInfo rule;
    // Characters of the rule's pattern + its type's base (no high-priority bonus); 0 for an adult-site match.
    qint64 specificity = 0;
    RuleAction action = RuleAction::block;
    // The group's position in the engine's list.
    qint64 index = 0;

    bool operator==(const PriorityRuleMatch&) const = default;
};

}  // namespace plumloft
