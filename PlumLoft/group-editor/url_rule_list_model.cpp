#include "PlumLoft/group-editor/url_rule_list_model.h"

#include <algorithm>

#include "PlumLoft/group-editor/group_editor_texts.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/text.h"

namespace plumloft {

URLRuleListModel::URLRuleListModel(Owner owner) : owner_(std::move(owner)) {}

std::vector<MatchedSiteInfo> URLRuleListModel::rows() const {
    std::vector<MatchedSiteInfo> rules = owner_.rules();
    std::reverse(rules.begin(), rules.end());
    return rules;
}

bool URLRuleListModel::showsAllSitesRow() const {
    return owner_.isWhitelistMode();
}

void URLRuleListModel::quickAdd() {
    if (isProcessingAdd_) {
        return;
    }
    const QString pattern = text::trimmed(quickPattern);
    if (pattern.isEmpty()) {
        validationMessage_ = QStringLiteral("Enter a website or key text to add a rule");
        return;
    }
    const URLRuleType type = quickAddRuleType(pattern);
    std::vector<MatchedSiteInfo> rules = owner_.rules();
    if (findSameRule(rules, pattern, type)) {
        validationMessage_ = GroupEditorTexts::duplicateRuleMessage();
        return;
    }
    validationMessage_.clear();
    isProcessingAdd_ = true;
    const MatchedSiteInfo rule =
        MatchedSiteInfo::make(type, pattern, owner_.isWhitelistMode() ? RuleAction::allow : RuleAction::block);
    Logger::logEvent(QStringLiteral("siteAdded"), {{QStringLiteral("name"), pattern}}, true);
    rules.push_back(rule);
    owner_.setRules(std::move(rules), RuleListChange{RuleListChange::Kind::added, rule, std::nullopt});
    finishTimer_ = RunLoop::main().scheduleOnce(kQuickAddSettleSeconds, [this] { finishQuickAdd(); });
}

void URLRuleListModel::finishQuickAdd() {
    isProcessingAdd_ = false;
    quickPattern.clear();
}

void URLRuleListModel::beginNewAdvancedRule() {
    validationMessage_.clear();
    editingRule_.reset();
    showingAdvancedEditor_ = true;
}

void URLRuleListModel::beginEditing(const MatchedSiteInfo& rule) {
    editingRule_ = rule;
    showingAdvancedEditor_ = true;
}

void URLRuleListModel::deleteRule(const QString& ruleId) const {
    if (owner_.onDelete) {
        owner_.onDelete(ruleId);
    }
}

RuleEditorForm URLRuleListModel::makeEditorForm() const {
    return RuleEditorForm(editingRule_, owner_.isWhitelistMode());
}

void URLRuleListModel::applyEditorResult(const MatchedSiteInfo& rule) {
    showingAdvancedEditor_ = false;
    std::vector<MatchedSiteInfo> rules = owner_.rules();
    if (editingRule_) {
        const auto edited =
            std::find_if(rules.begin(), rules.end(), [this](const MatchedSiteInfo& r) { return r.id == editingRule_->id; });
        if (edited != rules.end()) {
            // An untouched editor hands the rule back as it is: nothing to write.
            if (sameRuleContent(*edited, rule)) {
                return;
            }
            const MatchedSiteInfo previous = *edited;
            *edited = rule;
            owner_.setRules(std::move(rules), RuleListChange{RuleListChange::Kind::edited, rule, previous});
            return;
        }
    }
    Logger::logEvent(QStringLiteral("siteAdded"), {{QStringLiteral("name"), rule.pattern}}, true);
    rules.push_back(rule);
    owner_.setRules(std::move(rules), RuleListChange{RuleListChange::Kind::added, rule, std::nullopt});
}

void URLRuleListModel::editorClosed() {
    showingAdvancedEditor_ = false;
}

}  // namespace plumloft
