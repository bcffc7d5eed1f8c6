#pragma once

#include <functional>

#include "PlumLoft/group-editor/rule_editor_form.h"
#include "viewkit/component.h"

namespace plumloft {

// The advanced rule sheet: a pattern, its match type, its action and high priority, with three panels of
// examples of how rules combine. It hands a finished rule to `onSave` (Done or Return); it changes no group.
class WebsitesRuleEditorSheet : public viewkit::Component {
public:
    // `onDelete` only for an existing rule.
    WebsitesRuleEditorSheet(RuleEditorForm form, std::function<void(MatchedSiteInfo)> onSave, std::function<void()> onDelete,
                            std::function<void()> onCancel);
    viewkit::View body() override;

private:
    viewkit::View infoRow(const QString& text, const QString& infoLabel, const viewkit::State<bool>& shown);
    void save();

    viewkit::State<RuleEditorForm> form_;
    std::function<void(MatchedSiteInfo)> onSave_;
    std::function<void()> onDelete_;
    std::function<void()> onCancel_;
    viewkit::State<bool> showsHowRulesCombine_{this, false};
    viewkit::State<bool> showsTypeExamples_{this, false};
    viewkit::State<bool> showsPriorityExample_{this, false};
    viewkit::FocusState<bool> patternFocused_{this};
};

}  // namespace plumloft
