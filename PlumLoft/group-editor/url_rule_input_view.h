#pragma once

#include <memory>

#include "PlumLoft/group-editor/url_rule_list_model.h"
#include "viewkit/component.h"

namespace plumloft {

// The older screens' list of a group's website rules: the quick-add field and "Add Rule", the inline validation
// text, "Add Advanced Rule", the "All sites" row in allow-list mode and one row per rule, newest first; adding
// with a match type and editing happen in the older rule editor, shown as a sheet. Every change goes to the
// owner (see URLRuleListModel); saving and the settings lock are the owner's.
//
//   Make<URLRuleInputView>(URLRuleListModel::Owner{rules, setRules, deleteRule, isAllowList}, 35, 250)
class URLRuleInputView : public viewkit::Component {
public:
    // `height` is that of the quick-add row and of both buttons; the field is `width` × 0.75 wide.
    URLRuleInputView(URLRuleListModel::Owner owner, double height, double width);
    viewkit::View body() override;

private:
    URLRuleListModel& model();

    URLRuleListModel::Owner owner_;
    double height_ = 0;
    double width_ = 0;
    // The owner of the latest build, which the kept model reaches through.
    viewkit::Retained<std::shared_ptr<URLRuleListModel::Owner>> current_{std::make_shared<URLRuleListModel::Owner>()};
    viewkit::Retained<std::unique_ptr<URLRuleListModel>> model_;
    viewkit::State<int> revision_{this, 0};
};

}  // namespace plumloft
