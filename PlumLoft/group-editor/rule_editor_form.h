#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "PlumLoft/model/matched_site_info.h"

namespace plumloft {

// What both designs' advanced rule editors edit: a pattern, a match type, an action and the high-priority flag,
// for a new rule or for one of the group's rules. The editor hands back a finished rule; the caller decides
// what it changes (and whether the settings lock is asked).
//
// An edited rule keeps what the user did not touch: its match type is offered as an extra choice when the
// editors do not offer it (an exact, prefix, suffix or all-sites rule), and an untouched form hands the rule
// back as it is stored, so saving it changes nothing. Patterns are trimmed of white space and line breaks; an
// empty result cannot be saved.
class RuleEditorForm {
public:
    RuleEditorForm(std::optional<MatchedSiteInfo> rule, bool isWhitelistMode);

    bool isEditing() const { return original_.has_value(); }
    bool isWhitelistMode() const { return isWhitelistMode_; }

    // The form's values, edited by the controls.
    QString pattern;
    URLRuleType ruleType = URLRuleType::contains;
    RuleAction action = RuleAction::block;
    bool highPriority = false;

    // The match types offered, in order: the two advanced types, then an edited rule's own type when it is
    // neither.
    std::vector<URLRuleType> typeChoices() const;
    // The actions offered, in order: the list mode's own action first.
    std::vector<RuleAction> actionChoices() const;
    // The example rules of the chosen match type (none for the types without examples) and their note.
    std::vector<MatchedSiteInfo> typeExamples() const;
    QString typeExampleNote() const;
    QString typeDescription() const;

    // The trimmed pattern is not empty (or the form is untouched).
    bool canSave() const;
    // Every value is the one the form started with.
    bool isUntouched() const;
    // The rule to hand back, with a fresh id: the edited rule's own values when the form is untouched, else the
    // trimmed pattern and the chosen values with empty spare fields. None while the form cannot be saved.
    std::optional<MatchedSiteInfo> result() const;

    // The redesigned sheet's title: "Advanced rule" or "Edit rule"; it gives the pattern field the focus only
    // when adding.
    QString sheetTitle() const;
    bool focusesPatternOnAppear() const { return !isEditing(); }
    // The older editor's title: "Add Advanced Rule" or "Edit Rule".
    QString olderEditorTitle() const;

private:
    struct Values {
        QString pattern;
        URLRuleType ruleType = URLRuleType::contains;
        RuleAction action = RuleAction::block;
        bool highPriority = false;
        bool operator==(const Values&) const = default;
    };
    Values values() const { return {pattern, ruleType, action, highPriority}; }

    std::optional<MatchedSiteInfo> original_;
    bool isWhitelistMode_ = false;
    Values initial_;
};

// Whether two rules say the same (pattern, match type, action, priority), whatever their ids.
bool sameRuleContent(const MatchedSiteInfo& a, const MatchedSiteInfo& b);
// The duplicate check of a one-line add: the first rule with exactly this pattern (case-sensitive) and this match
// type, whatever its action and priority.
std::optional<MatchedSiteInfo> findSameRule(const std::vector<MatchedSiteInfo>& rules, const QString& pattern, URLRuleType type);

}  // namespace plumloft
