#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "PlumLoft/group-editor/rule_editor_form.h"
#include "PlumLoft/model/matched_site_info.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

// One change the older rule list makes to its rules, handed to the owner with the new list so that the owner
// can tell an addition from an edit (an edited rule comes back with a new id).
struct RuleListChange {
    enum class Kind { added, edited };
    Kind kind = Kind::added;
    MatchedSiteInfo rule;
    // The rule that was edited.
    std::optional<MatchedSiteInfo> previous;
};

// The older design's list of a group's website rules: a quick-add field with its checks, the advanced editor
// for adding and editing, and the rows newest first. It writes every addition and edit as a whole new list
// through the owner's setter and hands deletions to the owner; saving and the settings lock are the owner's.
// Main thread only.
class URLRuleListModel {
public:
    struct Owner {
        std::function<std::vector<MatchedSiteInfo>()> rules;
        std::function<void(std::vector<MatchedSiteInfo>, const RuleListChange&)> setRules;
        // Absent: the rows' delete buttons do nothing.
        std::function<void(const QString& ruleId)> onDelete;
        std::function<bool()> isWhitelistMode;
    };

    static constexpr double kQuickAddSettleSeconds = 0.1;

    explicit URLRuleListModel(Owner owner);
    URLRuleListModel(const URLRuleListModel&) = delete;
    URLRuleListModel& operator=(const URLRuleListModel&) = delete;

    // --- State the view shows ---

    QString quickPattern;
    const QString& quickAddValidationMessage() const { return validationMessage_; }
    bool showingAdvancedEditor() const { return showingAdvancedEditor_; }
    const std::optional<MatchedSiteInfo>& editingRule() const { return editingRule_; }
    // The field and "Add Rule" are disabled while a quick add settles.
    bool isProcessingAdd() const { return isProcessingAdd_; }
    // The rules newest first (the stored order is not changed).
    std::vector<MatchedSiteInfo> rows() const;
    // The "All sites" row stands above the rules in allow-list mode.
    bool showsAllSitesRow() const;

    // --- Actions ---

    // Return in the field or "Add Rule".
    void quickAdd();
    // "Add Advanced Rule".
    void beginNewAdvancedRule();
    // A row's edit button.
    void beginEditing(const MatchedSiteInfo& rule);
    // A row's delete button.
    void deleteRule(const QString& ruleId) const;
    // The editor the sheet shows while `showingAdvancedEditor`.
    RuleEditorForm makeEditorForm() const;
    // The editor's save, with its result.
    void applyEditorResult(const MatchedSiteInfo& rule);
    // The editor's cancel, or the sheet dismissed another way.
    void editorClosed();

private:
    void finishQuickAdd();

    Owner owner_;
    QString validationMessage_;
    bool showingAdvancedEditor_ = false;
    std::optional<MatchedSiteInfo> editingRule_;
    bool isProcessingAdd_ = false;
    TimerHandle finishTimer_;
};

}  // namespace plumloft
