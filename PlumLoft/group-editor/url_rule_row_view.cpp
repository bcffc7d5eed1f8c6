#include "PlumLoft/group-editor/url_rule_row_view.h"

#include "PlumLoft/group-editor/rule_texts.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/themed_view.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct RuleRowStyle {
    double horizontalPadding = 16;
    double verticalPadding = 8;
    double radius = 12;
    double outlineWidth = 0.5;
    double lineSpacing = 2;
    double detailSpacing = 8;
    double symbolSize = 16;
    double focusRadius = 4;
    double focusIntensity = 1;
};

const RuleRowStyle& ruleRowStyle() {
    static const RuleRowStyle s;
    return s;
}

View symbol(View image, double side) {
    return std::move(image).scaledToFit().frame(side, side);
}

View rowButton(View image, const QString& label, std::function<void()> action, const std::function<void()>& onFocus) {
    const auto& s = ruleRowStyle();
    const auto reportFocus = [onFocus](bool focused) {
        if (focused && onFocus) {
            onFocus();
        }
    };
    return brandedFocusRing(
        handCursor(Button(std::move(image), std::move(action)).buttonStyle(buttonstyles::plain())).accessibilityLabel(label),
        s.focusRadius, s.focusIntensity, reportFocus);
}

}  // namespace

View URLRuleRowView(const MatchedSiteInfo& rule, URLRuleRowActions actions, const std::optional<QString>& customLeadingIcon,
                    double height) {
    return Themed([rule, actions = std::move(actions), customLeadingIcon, height](const AppConfig& theme) {
        const auto& s = ruleRowStyle();
        Views items;
        if (customLeadingIcon) {
            items.push_back(symbol(Image::system(*customLeadingIcon).resizable(), height / 2)
                                .foregroundColor(*theme.mainThemeDarkForegroundColor));
        }
        const bool allows = rule.action == RuleAction::allow;
        items.push_back(VStack(HorizontalAlignment::leading(), s.lineSpacing,
                               {Text(rule.pattern)
                                    .font(theme.regularSmallFont)
                                    .foregroundColor(*theme.mainThemeDarkForegroundColor)
                                    .lineLimit(1)
                                    .truncationMode(TruncationMode::Tail),
                                HStack(VerticalAlignment::center(), s.detailSpacing,
                                       {Text(RuleTexts::actionLabel(rule.action))
                                            .font(theme.regularSmallFont)
                                            .foregroundColor(allows ? *theme.mainThemePositiveActionForegroundColor
                                                                    : *theme.mainThemeNegativeActionForegroundColor),
                                        Text(RuleTexts::rowLabel(rule.ruleType))
                                            .font(theme.regularSmallFont)
                                            .foregroundColor(*theme.lightGrayColor)
                                            .lineLimit(1)})})
                            .layoutPriority(1));
        items.push_back(Spacer());
        if (rule.highPriority) {
            items.push_back(symbol(Image::system(QStringLiteral("crown.fill")).resizable(), s.symbolSize)
                                .foregroundColor(*theme.mainThemeHighlightColor)
                                .accessibilityLabel(QStringLiteral("High priority")));
        }
        if (actions.onEdit) {
            items.push_back(
                rowButton(symbol(Image(QStringLiteral("custom_edit")).renderingMode(Image::RenderingMode::Template).resizable(),
                                 s.symbolSize)
                              .foregroundColor(*theme.mainThemeForegroundColor),
                          QStringLiteral("Edit rule"), actions.onEdit, actions.onFocus));
        }
        if (actions.onDelete) {
            // Drawn as a template so that the negative colour shows.
            items.push_back(
                rowButton(symbol(Image(QStringLiteral("custom_trash")).renderingMode(Image::RenderingMode::Template).resizable(),
                                 s.symbolSize)
                              .foregroundColor(*theme.mainThemeNegativeActionForegroundColor),
                          QStringLiteral("Delete rule"), actions.onDelete, actions.onFocus));
        }
        return HStack(VerticalAlignment::center(), std::nullopt, std::move(items))
            .padding(EdgeInsets{s.verticalPadding, s.horizontalPadding, s.verticalPadding, s.horizontalPadding})
            .background(RoundedRectangle(s.radius)
                            .stroke(*theme.lightGrayColor, s.outlineWidth)
                            .frame({.maxWidth = kInfinity, .minHeight = height, .maxHeight = height}));
    });
}

View URLRuleRowViewOffWhitelist() {
    return URLRuleRowView(RuleTexts::allSitesRule(), {}, QStringLiteral("checkmark.shield"), 40);
}

}  // namespace plumloft
