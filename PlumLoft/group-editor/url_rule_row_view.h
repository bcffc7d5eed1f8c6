#pragma once

// One website rule of the older screens as a bordered row: an optional leading symbol, the pattern over its action
// and match type, a crown for a high-priority rule, and edit and delete buttons for the actions given. The rule
// lists, the older rule editor's examples and the URL tester draw rules with it. A row only reports presses.
//
//   URLRuleRowView(rule, {.onEdit = edit, .onDelete = remove, .onFocus = scrollToRow})
//   URLRuleRowView(rule, {}, QStringLiteral("dot.radiowaves.left.and.right"))

#include <QString>
#include <functional>
#include <optional>

#include "PlumLoft/model/matched_site_info.h"
#include "viewkit/view.h"

namespace plumloft {

struct URLRuleRowActions {
    // Each present action shows its button.
    std::function<void()> onEdit{};
    std::function<void()> onDelete{};
    // Called each time the edit or the delete button gains the keyboard focus.
    std::function<void()> onFocus{};
};

// `customLeadingIcon` is a system symbol name drawn first, `height` / 2 square; `height` is the outline's height.
viewkit::View URLRuleRowView(const MatchedSiteInfo& rule, URLRuleRowActions actions = {},
                             const std::optional<QString>& customLeadingIcon = std::nullopt, double height = 40);

// The allow-list mode's fixed row: "All sites" blocked, with the shield symbol and no buttons.
viewkit::View URLRuleRowViewOffWhitelist();

}  // namespace plumloft
