#include "PlumLoft/url-tester/url_test_result_rows.h"

#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <cmath>

#include "PlumLoft/group-editor/rule_texts.h"
#include "PlumLoft/group-editor/url_rule_row_view.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/themed_view.h"
#include "PlumLoft/url-tester/url_rule_tester.h"
#include "platform/foundation/text.h"
#include "viewkit/layout_engine.h"
#include "viewkit/text_layout.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ResultRowsStyle {
    double rowHeight = 40;
    double rowRadius = 12;
    double highlightWidth = 5;
    double groupInfoWidth = 150;
    double activityWidth = 65;
    double blockSpacing = 8;
    double winnerRowSpacing = 4;
    double rowSpacing = 2;
    double dimmedRule = 0.6;
    double dimmedGroup = 0.8;
};

const ResultRowsStyle& resultRowsStyle() {
    static const ResultRowsStyle s;
    return s;
}

View heading(const AppConfig& theme, const QString& text) {
    return Text(text)
        .font(theme.regularMediumFont)
        .fontWeight(Font::Weight::Medium)
        .foregroundColor(*theme.mainThemeDarkForegroundColor);
}

View note(const AppConfig& theme, const QString& text) {
    return Text(text).font(theme.regularSmallFont.italic()).foregroundColor(*theme.lightGrayColor);
}

// The winner's outline, laid over its row.
View highlighted(const AppConfig& theme, View row) {
    const auto& s = resultRowsStyle();
    return row.overlay(View(RoundedRectangle(s.rowRadius).stroke(*theme.mainThemeForegroundColor, s.highlightWidth))
                           .frame({.maxWidth = kInfinity, .minHeight = s.rowHeight, .maxHeight = s.rowHeight}));
}

// The group column is at least its minimum wide. It shares the row with the rule on equal terms, so a name that
// fits is shown whole and a longer one is shortened inside the column instead of pushing the row past its card.
View groupColumn(View info) {
    return info.frame({.minWidth = resultRowsStyle().groupInfoWidth}).layoutPriority(1);
}

}  // namespace

QString ruleExplanationText(const MatchedSiteInfo& rule, bool isAdultFullBlock) {
    if (isAdultFullBlock) {
        return QStringLiteral("Why this rule won: Adult websites are a Full block");
    }
    QStringList parts;
    if (rule.highPriority) {
        parts << QStringLiteral("High Priority");
    }
    parts << RuleTexts::rowLabel(rule.ruleType) + QStringLiteral(" rule");
    parts << QStringLiteral("pattern length (%1)").arg(text::userPerceivedLength(rule.pattern));
    return QStringLiteral("Why this rule won: ") + parts.join(QStringLiteral(", "));
}

MatchedSiteInfo kivoVerdictRule(const KivoTestVerdict& verdict) {
    MatchedSiteInfo rule;
    rule.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    rule.ruleType = verdict.site ? URLRuleType::contains : URLRuleType::offWhitelist;
    rule.pattern = verdict.site.value_or(QStringLiteral("All sites"));
    rule.action = RuleAction::block;
    return rule;
}

View RuleGroupInfoView(const QString& groupName, bool isActive) {
    return Themed([groupName, isActive](const AppConfig& theme) {
        const auto& s = resultRowsStyle();
        // Never wider than the whole name needs, so the column takes only what it shows.
        const double nameWidth = measureAdvance(measuringFont(theme.regularSmallFont.bold(), 0), groupName);
        const double wanted =
            std::max(s.groupInfoWidth, std::ceil(nameWidth) + 2 * kDefaultSpacing + kDefaultSpacerMinLength + s.activityWidth);
        return HStack(
                   VerticalAlignment::center(), std::nullopt,
                   {Text(groupName)
                        .font(theme.regularSmallFont)
                        .fontWeight(Font::Weight::Bold)
                        .foregroundColor(*theme.mainThemeForegroundColor)
                        .lineLimit(1)
                        .truncationMode(TruncationMode::Tail)
                        .layoutPriority(1),
                    Spacer(),
                    HStack(
                        VerticalAlignment::center(), std::nullopt,
                        {View(Image::system(QStringLiteral("clock")))
                             .font(theme.regularSmallFont)
                             .foregroundColor(isActive ? *theme.mainThemeAccentColor : *theme.lightGrayColor),
                         note(theme, isActive ? QStringLiteral("Active") : QStringLiteral("Inactive")).lineLimit(1).fixedSize()})
                        .frame({.width = s.activityWidth})
                        .layoutPriority(2)})
            .frame({.maxWidth = wanted});
    });
}

View RuleExplanationView(const MatchedSiteInfo& rule, bool isAdultFullBlock) {
    const QString sentence = ruleExplanationText(rule, isAdultFullBlock);
    return Themed([sentence](const AppConfig& theme) { return note(theme, sentence); });
}

View WinningRuleView(const MatchedSiteInfo& rule, const RuleWithGroup* groupInfo) {
    const std::optional<RuleWithGroup> group = groupInfo ? std::optional<RuleWithGroup>(*groupInfo) : std::nullopt;
    return Themed([rule, group](const AppConfig& theme) {
        const auto& s = resultRowsStyle();
        Views row{highlighted(theme, URLRuleRowView(rule)).layoutPriority(1)};
        if (group) {
            row.push_back(groupColumn(RuleGroupInfoView(group->groupName, group->isCurrentlyActive)));
        }
        return VStack(HorizontalAlignment::leading(), s.blockSpacing,
                      {heading(theme, QStringLiteral("Winning Rule:")),
                       HStack(VerticalAlignment::center(), s.winnerRowSpacing, std::move(row)),
                       RuleExplanationView(rule, group && group->isAdultFullBlock)});
    });
}

View KivoVerdictView(const KivoTestVerdict& verdict) {
    return Themed([verdict](const AppConfig& theme) {
        const auto& s = resultRowsStyle();
        return VStack(HorizontalAlignment::leading(), s.blockSpacing,
                      {heading(theme, QStringLiteral("Winning Rule:")),
                       HStack(VerticalAlignment::center(), s.winnerRowSpacing,
                              {highlighted(theme, URLRuleRowView(kivoVerdictRule(verdict), {},
                                                                 QStringLiteral("dot.radiowaves.left.and.right")))
                                   .layoutPriority(1),
                               groupColumn(RuleGroupInfoView(verdict.kivoName, true))}),
                       note(theme, QStringLiteral("Why this rule won: Kivo blocks come before group rules"))});
    });
}

View LowerPriorityRuleRowView(const MatchedSiteInfo& rule, const RuleWithGroup& groupInfo) {
    const auto& s = resultRowsStyle();
    return HStack(VerticalAlignment::center(), s.rowSpacing,
                  {URLRuleRowView(rule).opacity(s.dimmedRule).layoutPriority(1),
                   groupColumn(RuleGroupInfoView(groupInfo.groupName, groupInfo.isCurrentlyActive)).opacity(s.dimmedGroup)});
}

View WhitelistRuleRowView(const WhitelistGroupInfo& whitelistGroup, bool isWinning) {
    const auto& s = resultRowsStyle();
    return HStack(
        VerticalAlignment::center(), s.rowSpacing,
        {URLRuleRowViewOffWhitelist().opacity(isWinning ? 1 : s.dimmedRule).layoutPriority(1),
         groupColumn(RuleGroupInfoView(whitelistGroup.groupName, whitelistGroup.isCurrentlyActive)).opacity(s.dimmedGroup)});
}

}  // namespace plumloft
