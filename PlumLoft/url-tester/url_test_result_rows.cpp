#include "PlumLoft/url-tester/url_test_result_rows.h"

#include <QStringList>
#include <QUuid>

#include "PlumLoft/group-editor/rule_texts.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/url-tester/url_rule_tester.h"
#include "PlumLoft/url-tester/url_tester_theme.h"
#include "platform/foundation/text.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ResultRowsStyle {
    double rowHeight = 40;
    double rowRadius = 12;
    double rowOutline = 0.5;
    double highlightWidth = 5;
    double groupInfoWidth = 150;
    double activityWidth = 65;
    double blockSpacing = 8;
    double winnerRowSpacing = 12;
    double rowSpacing = 12;
    double dimmedRule = 0.6;
    double dimmedGroup = 0.8;
    double badgeRadius = 6;
    double iconSize = 16;
};

const ResultRowsStyle& style() {
    static const ResultRowsStyle s;
    return s;
}

QString ruleSymbol(URLRuleType type) {
    switch (type) {
    case URLRuleType::specific:
        return QStringLiteral("doc.on.doc");
    case URLRuleType::offWhitelist:
        return QStringLiteral("checkmark.shield");
    case URLRuleType::contains:
    case URLRuleType::exact:
    case URLRuleType::prefix:
    case URLRuleType::suffix:
        break;
    }
    return QStringLiteral("globe");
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
    const auto& s = style();
    return row.overlay(View(RoundedRectangle(s.rowRadius).stroke(*theme.mainThemeForegroundColor, s.highlightWidth))
                           .frame({.maxWidth = kInfinity, .minHeight = s.rowHeight, .maxHeight = s.rowHeight}));
}

// The rule rows stretch, so the group column needs no spacer before it (a spacer would take a share of the row's room
// before the fixed column is measured).
View groupColumn(View info) {
    return info.frame({.width = style().groupInfoWidth});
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

View URLRuleRowView(const MatchedSiteInfo& rule, const QString& leadingSymbol, double height) {
    return Themed([rule, leadingSymbol, height](const AppConfig& theme) {
        const auto& s = style();
        const bool allows = rule.action == RuleAction::allow;
        Views row{View(Image::system(leadingSymbol.isEmpty() ? ruleSymbol(rule.ruleType) : leadingSymbol).resizable())
                      .scaledToFit()
                      .frame(s.iconSize, s.iconSize)
                      .foregroundColor(*theme.lightGrayColor),
                  Text(rule.pattern)
                      .font(theme.regularMediumFont)
                      .foregroundColor(*theme.mainThemeDarkForegroundColor)
                      .lineLimit(1)
                      .truncationMode(TruncationMode::Middle),
                  Text(RuleTexts::rowLabel(rule.ruleType))
                      .font(theme.regularSmallFont)
                      .foregroundColor(*theme.lightGrayColor)
                      .lineLimit(1)
                      .fixedSize()};
        if (rule.highPriority) {
            row.push_back(View(Image::system(QStringLiteral("crown.fill")))
                              .font(theme.regularSmallFont)
                              .foregroundColor(*theme.mainThemeAccentColor)
                              .accessibilityLabel(QStringLiteral("High priority")));
        }
        row.push_back(Spacer(8));
        row.push_back(Text(RuleTexts::actionLabel(rule.action))
                          .font(theme.smallBoldFont)
                          .foregroundColor(*theme.mainThemeDarkForegroundColor)
                          .fixedSize()
                          .padding(EdgeInsets{2, 8, 2, 8})
                          .background(View(RoundedRectangle(s.badgeRadius)
                                               .fill(allows ? *theme.mainThemePositiveActionForegroundColor
                                                            : *theme.mainThemeNegativeActionForegroundColor))));
        return HStack(VerticalAlignment::center(), 8, std::move(row))
            .padding(edges::horizontal, 12)
            .frame({.maxWidth = kInfinity, .minHeight = height, .maxHeight = height})
            .overlay(View(RoundedRectangle(s.rowRadius).stroke(*theme.lightGrayColor, s.rowOutline)));
    });
}

View URLRuleRowViewOffWhitelist() {
    MatchedSiteInfo rule;
    rule.id = QStringLiteral("off-whitelist");
    rule.ruleType = URLRuleType::offWhitelist;
    rule.pattern = QStringLiteral("All sites");
    return URLRuleRowView(rule, QStringLiteral("checkmark.shield"), style().rowHeight);
}

View RuleGroupInfoView(const QString& groupName, bool isActive) {
    return Themed([groupName, isActive](const AppConfig& theme) {
        return HStack(VerticalAlignment::center(), std::nullopt,
                      {Text(groupName)
                           .font(theme.regularSmallFont)
                           .fontWeight(Font::Weight::Bold)
                           .foregroundColor(*theme.mainThemeForegroundColor)
                           .lineLimit(1)
                           .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}),
                       HStack(VerticalAlignment::center(), std::nullopt,
                              {View(Image::system(QStringLiteral("clock")))
                                   .font(theme.regularSmallFont)
                                   .foregroundColor(isActive ? *theme.mainThemeAccentColor : *theme.lightGrayColor),
                               note(theme, isActive ? QStringLiteral("Active") : QStringLiteral("Inactive"))})
                           .frame({.width = style().activityWidth})});
    });
}

View RuleExplanationView(const MatchedSiteInfo& rule, bool isAdultFullBlock) {
    const QString sentence = ruleExplanationText(rule, isAdultFullBlock);
    return Themed([sentence](const AppConfig& theme) { return note(theme, sentence); });
}

View WinningRuleView(const MatchedSiteInfo& rule, const RuleWithGroup* groupInfo) {
    const std::optional<RuleWithGroup> group = groupInfo ? std::optional<RuleWithGroup>(*groupInfo) : std::nullopt;
    return Themed([rule, group](const AppConfig& theme) {
        const auto& s = style();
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
        const auto& s = style();
        return VStack(
            HorizontalAlignment::leading(), s.blockSpacing,
            {heading(theme, QStringLiteral("Winning Rule:")),
             HStack(VerticalAlignment::center(), s.winnerRowSpacing,
                    {highlighted(theme, URLRuleRowView(kivoVerdictRule(verdict), QStringLiteral("dot.radiowaves.left.and.right")))
                         .layoutPriority(1),
                     groupColumn(RuleGroupInfoView(verdict.kivoName, true))}),
             note(theme, QStringLiteral("Why this rule won: Kivo blocks come before group rules"))});
    });
}

View LowerPriorityRuleRowView(const MatchedSiteInfo& rule, const RuleWithGroup& groupInfo) {
    const auto& s = style();
    return HStack(VerticalAlignment::center(), s.rowSpacing,
                  {URLRuleRowView(rule).opacity(s.dimmedRule).layoutPriority(1),
                   groupColumn(RuleGroupInfoView(groupInfo.groupName, groupInfo.isCurrentlyActive)).opacity(s.dimmedGroup)});
}

View WhitelistRuleRowView(const WhitelistGroupInfo& whitelistGroup, bool isWinning) {
    const auto& s = style();
    return HStack(
        VerticalAlignment::center(), s.rowSpacing,
        {URLRuleRowViewOffWhitelist().opacity(isWinning ? 1 : s.dimmedRule).layoutPriority(1),
         groupColumn(RuleGroupInfoView(whitelistGroup.groupName, whitelistGroup.isCurrentlyActive)).opacity(s.dimmedGroup)});
}

}  // namespace plumloft
