#include "PlumLoft/group-editor/rule_editor_form.h"

#include "PlumLoft/group-editor/rule_texts.h"
#include "platform/foundation/text.h"

namespace plumloft {

RuleEditorForm::RuleEditorForm(std::optional<MatchedSiteInfo> rule, bool isWhitelistMode)
    : original_(std::move(rule)), isWhitelistMode_(isWhitelistMode) {
    if (original_) {
        pattern = original_->pattern;
        ruleType = original_->ruleType;
        action = original_->action;
        highPriority = original_->highPriority;
    } else {
        action = isWhitelistMode ? RuleAction::allow : RuleAction::block;
    }
    initial_ = values();
}

std::vector<URLRuleType> RuleEditorForm::typeChoices() const {
    std::vector<URLRuleType> choices(RuleTexts::advancedRuleTypes.begin(), RuleTexts::advancedRuleTypes.end());
    if (original_ && !RuleTexts::isAdvancedRuleType(original_->ruleType)) {
        choices.push_back(original_->ruleType);
    }
    return choices;
}

std::vector<RuleAction> RuleEditorForm::actionChoices() const {
    if (isWhitelistMode_) {
        return {RuleAction::allow, RuleAction::block};
    }
    return {RuleAction::block, RuleAction::allow};
}

std::vector<MatchedSiteInfo> RuleEditorForm::typeExamples() const {
    return presetSiteRules(ruleType);
}

QString RuleEditorForm::typeExampleNote() const {
    return RuleTexts::ruleTypeExampleNote(ruleType);
}

QString RuleEditorForm::typeDescription() const {
    return RuleTexts::ruleTypeDescription(ruleType);
}

bool RuleEditorForm::canSave() const {
    if (isEditing() && isUntouched()) {
        return true;
    }
    return !text::trimmed(pattern).isEmpty();
}

bool RuleEditorForm::isUntouched() const {
    return values() == initial_;
}

std::optional<MatchedSiteInfo> RuleEditorForm::result() const {
    if (isEditing() && isUntouched()) {
        return MatchedSiteInfo::make(original_->ruleType, original_->pattern, original_->action, original_->highPriority);
    }
    const QString trimmed = text::trimmed(pattern);
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    return MatchedSiteInfo::make(ruleType, trimmed, action, highPriority);
}

QString RuleEditorForm::sheetTitle() const {
    return isEditing() ? QStringLiteral("Edit rule") : QStringLiteral("Advanced rule");
}

QString RuleEditorForm::olderEditorTitle() const {
    return isEditing() ? QStringLiteral("Edit Rule") : QStringLiteral("Add Advanced Rule");
}

bool sameRuleContent(const MatchedSiteInfo& a, const MatchedSiteInfo& b) {
    return a.pattern == b.pattern && a.ruleType == b.ruleType && a.action == b.action && a.highPriority == b.highPriority;
}

std::optional<MatchedSiteInfo> findSameRule(const std::vector<MatchedSiteInfo>& rules, const QString& pattern, URLRuleType type) {
    for (const MatchedSiteInfo& rule : rules) {
        if (rule.pattern == pattern && rule.ruleType == type) {
            return rule;
        }
    }
    return std::nullopt;
}

}  // namespace plumloft
