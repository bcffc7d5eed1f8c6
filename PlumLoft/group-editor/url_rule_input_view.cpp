#include "PlumLoft/group-editor/url_rule_input_view.h"

#include "PlumLoft/group-editor/url_rule_editor_view.h"
#include "PlumLoft/group-editor/url_rule_row_view.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct RuleListStyle {
    double fieldShare = 0.75;
    double buttonRadius = 32;
    double advancedSpacing = 8;
    double allSitesSpacing = 8;
    double rowHeight = 40;
    double disabledOpacity = 0.6;
};

const RuleListStyle& ruleListStyle() {
    static const RuleListStyle s;
    return s;
}

// A grey capsule with its title, `height` high, as wide as it is offered; all of it takes clicks.
View capsuleButton(const AppConfig& theme, const QString& title, double height, std::function<void()> action) {
    const auto& s = ruleListStyle();
    return brandedFocusRing(
        handCursor(Button(ZStack({RoundedRectangle(s.buttonRadius).fill(*theme.grayColor),
                                  Text(title).font(theme.regularMediumFont).foregroundColor(*theme.mainThemeBackgroundColor)})
                              .frame({.maxWidth = kInfinity, .minHeight = height, .maxHeight = height})
                              .contentShape(RoundedRectangle(s.buttonRadius)),
                          std::move(action))
                       .buttonStyle(buttonstyles::plain())
                       .accessibilityLabel(title)),
        s.buttonRadius, 1);
}

}  // namespace

URLRuleInputView::URLRuleInputView(URLRuleListModel::Owner owner, double height, double width)
    : owner_(std::move(owner)), height_(height), width_(width) {}

URLRuleListModel& URLRuleInputView::model() {
    **current_ = owner_;
    if (!*model_) {
        const std::shared_ptr<URLRuleListModel::Owner> current = *current_;
        *model_ = std::make_unique<URLRuleListModel>(
            URLRuleListModel::Owner{[current] { return current->rules ? current->rules() : std::vector<MatchedSiteInfo>{}; },
                                    [current](std::vector<MatchedSiteInfo> rules, const RuleListChange& change) {
                                        if (current->setRules) {
                                            current->setRules(std::move(rules), change);
                                        }
                                    },
                                    [current](const QString& ruleId) {
                                        if (current->onDelete) {
                                            current->onDelete(ruleId);
                                        }
                                    },
                                    [current] { return current->isWhitelistMode && current->isWhitelistMode(); },
                                    [this] { revision_ = *revision_ + 1; }});
    }
    return **model_;
}

View URLRuleInputView::body() {
    const auto& s = ruleListStyle();
    const AppConfig& theme = themeOf(environment());
    URLRuleListModel& list = model();
    URLRuleListModel* const shared = &list;
    const bool processing = list.isProcessingAdd();

    const View field =
        TextField(QStringLiteral("Add website or text"), Binding<QString>([shared] { return shared->quickPattern; },
                                                                          [this, shared](QString text) {
                                                                              shared->quickPattern = std::move(text);
                                                                              revision_ = *revision_ + 1;
                                                                          }))
            .textFieldStyle(TextFieldStyle::RoundedBorder)
            .font(theme.regularMediumFont)
            .foregroundColor(*theme.mainThemeDarkForegroundColor)
            .colorScheme(ColorScheme::Dark)
            .frame(width_ * s.fieldShare, height_)
            .disabled(processing)
            .onSubmit([shared] { shared->quickAdd(); })
            .accessibilityLabel(QStringLiteral("Add website or text"))
            .accessibilityIdentifier(QStringLiteral("ruleList.quickPattern"));

    Views items{HStack(VerticalAlignment::center(), std::nullopt,
                       {field, capsuleButton(theme, QStringLiteral("Add Rule"), height_, [shared] { shared->quickAdd(); })
                                   .disabled(processing)
                                   .opacity(processing ? s.disabledOpacity : 1.0)})
                    .frame({.height = height_})};
    if (!list.quickAddValidationMessage().isEmpty()) {
        items.push_back(Text(list.quickAddValidationMessage())
                            .font(theme.regularSmallFont)
                            .foregroundColor(*theme.mainThemeNegativeActionForegroundColor));
    }
    items.push_back(
        capsuleButton(theme, QStringLiteral("Add Advanced Rule"), height_, [shared] { shared->beginNewAdvancedRule(); })
            .frame({.height = height_})
            .padding(edges::vertical, s.advancedSpacing));
    if (list.showsAllSitesRow()) {
        items.push_back(URLRuleRowViewOffWhitelist().padding(edges::bottom, s.allSitesSpacing));
    }

    const std::vector<MatchedSiteInfo> rows = list.rows();
    const double rowHeight = s.rowHeight;
    const View content = ScrollViewReader([items = std::move(items), rows, shared, rowHeight](const ScrollViewProxy& proxy) {
        Views all = items;
        all.push_back(ForEach(
            rows, [](const MatchedSiteInfo& rule) { return rule.id; },
            [shared, proxy, rowHeight](const MatchedSiteInfo& rule) {
                return URLRuleRowView(rule,
                                      {.onEdit = [shared, rule] { shared->beginEditing(rule); },
                                       .onDelete = [shared, id = rule.id] { shared->deleteRule(id); },
                                       .onFocus = [proxy, id = rule.id] { proxy.scrollTo(ViewId(id)); }},
                                      std::nullopt, rowHeight);
            }));
        return VStack(HorizontalAlignment::center(), std::nullopt, std::move(all));
    });

    return content.colorScheme(ColorScheme::Dark)
        .sheet(Binding<bool>([shared] { return shared->showingAdvancedEditor(); },
                             [shared](bool shown) {
                                 if (!shown) {
                                     shared->editorClosed();
                                 }
                             }),
               [shared] {
                   return Make<URLRuleEditorView>(shared->makeEditorForm(),
                                                  std::function<void(MatchedSiteInfo)>(
                                                      [shared](MatchedSiteInfo rule) { shared->applyEditorResult(rule); }),
                                                  std::function<void()>([shared] { shared->editorClosed(); }))
                       .colorScheme(ColorScheme::Dark);
               });
}

}  // namespace plumloft
