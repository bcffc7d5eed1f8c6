#pragma once

#include <functional>

#include "PlumLoft/group-editor/rule_editor_form.h"
#include "viewkit/component.h"

namespace plumloft {

// The older screens' advanced rule editor: pattern, match type, action and high priority, with three help panels.
// "Save" hands the finished rule to `onSave` (it does not close itself); "Cancel" and Escape call `onCancel`.
// Return never saves.
class URLRuleEditorView : public viewkit::Component {
public:
    URLRuleEditorView(RuleEditorForm form, std::function<void(MatchedSiteInfo)> onSave, std::function<void()> onCancel);
    viewkit::View body() override;

private:
    viewkit::View matchTypeSelector();
    void save();

    viewkit::State<RuleEditorForm> form_;
    std::function<void(MatchedSiteInfo)> onSave_;
    std::function<void()> onCancel_;
    viewkit::State<bool> showInfoExample_{this, false};
    viewkit::State<bool> showRuleTypeExamples_{this, false};
    viewkit::State<bool> showHighPriorityInfo_{this, false};
};

}  // namespace plumloft
