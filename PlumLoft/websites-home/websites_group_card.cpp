#include "PlumLoft/websites-home/websites_group_card.h"

#include "PlumLoft/model/days_between.h"
#include "PlumLoft/model/rizov_oduriv_instance.h"
#include "PlumLoft/model/time_window_editing.h"
#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/flow_layout.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/site_icon_views.h"
#include "PlumLoft/websites-home/websites_kit.h"
#include "PlumLoftMacCore/group_rule_facts.h"
#include "platform/foundation/clock.h"
#include "shared-core/rule_sentence.h"
#include "viewkit/controls.h"
#include "viewkit/layout.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

bool hasSelection(const RizovOdurivInstance& g) {
    return !g.customSites.empty() || !g.apps.empty() || g.bool1 || g.bool9;
}

bool lineVisible(const RizovOdurivInstance& g) {
    return !hasSelection(g) || g.bool9 || !g.listModePatterns().empty() || !g.apps.empty();
}

View statusIcon(const RizovOdurivInstance& g) {
    const View warning = designIcon(QStringLiteral("custom_warning"), 20, DSColor::fgWarning()).frame(24, 24);
    if (!hasSelection(g)) {
        return warning;
    }
    if (g.isDisabled) {
        return designIcon(QStringLiteral("ds-shield-slash"), 24, DSColor::fgSecondary());
    }
    const std::vector<ScheduleBucket> windows = g.resolvedTimeWindows();
    if (!timeWindowIntervals(ScheduleKind::limited, windows).empty() ||
        !timeWindowIntervals(ScheduleKind::strict, windows).empty()) {
        return designIcon(QStringLiteral("ds-checkmark-shield"), 24, DSColor::fgAccent());
    }
    return warning;
}

View smallText(const QString& text, const Color& color) {
    return Text(text).font(designFont(13, Font::Weight::Regular)).foregroundColor(color).lineLimit(1);
}

View overflowChip(size_t hidden) {
    return smallText(QStringLiteral("+%1").arg(hidden), DSColor::fgSecondary())
        .padding(EdgeInsets{3, 8, 3, 8})
        .background(View(RoundedRectangle(6)).foregroundColor(DSColor::bgTertiary()));
}

// An app as a chip: its icon and its name, so a group of apps alone says which apps it holds.
View appChip(const BlockedAppInfo& app) {
    const QString name = app.appName.trimmed().isEmpty() ? app.appBundle : app.appName.trimmed();
    return HStack(VerticalAlignment::center(), 4, {AppIconView(app.appBundle, 14), smallText(name, DSColor::fgPrimary())})
        .padding(EdgeInsets{3, 6, 3, 8})
        .background(View(RoundedRectangle(6)).foregroundColor(DSColor::bgTertiary()));
}

}  // namespace

View WebsitesSelectionLine(const RizovOdurivInstance& g, int maxChips) {
    if (!lineVisible(g)) {
        return EmptyView();
    }
    if (!hasSelection(g)) {
        return smallText(QStringLiteral("No websites or apps selected"), DSColor::fgWarning());
    }
    Views items;
    if (g.bool9) {
        items.push_back(smallText(QStringLiteral("Allow list"), DSColor::fgSecondary()));
    } else {
        const std::vector<QString> patterns = g.listModePatterns();
        for (int i = 0; i < std::min<int>(maxChips, static_cast<int>(patterns.size())); ++i) {
            items.push_back(PLDomainChip(patterns[static_cast<size_t>(i)]).id(i));
        }
        if (static_cast<int>(patterns.size()) > maxChips) {
            items.push_back(overflowChip(patterns.size() - static_cast<size_t>(maxChips)));
        }
    }
    if (items.empty() && !g.apps.empty()) {
        // Apps alone: they take the chips' place.
        const size_t shown = std::min(g.apps.size(), static_cast<size_t>(std::max(maxChips, 0)));
        for (size_t i = 0; i < shown; ++i) {
            items.push_back(appChip(g.apps[i]).id(static_cast<int>(i)));
        }
        if (g.apps.size() > shown) {
            items.push_back(overflowChip(g.apps.size() - shown));
        }
    } else if (!g.apps.empty()) {
        const QString apps = g.apps.size() == 1 ? QStringLiteral("1 app") : QStringLiteral("%1 apps").arg(g.apps.size());
        items.push_back(smallText(QStringLiteral("\u00B7 ") + apps, DSColor::fgSecondary()).padding(edges::leading, 4));
    }
    return CustomLayout(std::make_shared<WebsitesFlowLayout>(6, 6, false), std::move(items));
}

View WebsitesGroupCard(const RizovOdurivInstance& g, bool countOpensPerSite, int startOfDayHour, bool hideStreaks,
                       std::function<void()> action, double contentIndent) {
    const QString name = g.groupName.trimmed();
    std::optional<int> streak;
    if (hasSelection(g) && !g.isDisabled && !hideStreaks) {
        const int days = daysBetween(g.streakStart, Clock::current().now(), startOfDayHour);
        if (days > 0) {
            streak = days;
        }
    }
    const auto fillWidth = [](View v) { return v.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}); };
    Views column;
    if (!name.isEmpty()) {
        column.push_back(HStack(
            VerticalAlignment::center(), 8,
            {statusIcon(g), Text(name).font(DSFont::medium16()).foregroundColor(DSColor::fgPrimary()).lineLimit(1), Spacer(8)}));
        if (lineVisible(g) || streak) {
            Views row{fillWidth(WebsitesSelectionLine(g, 3))};
            if (streak) {
                row.push_back(PLStreak(*streak, 16).fixedSize());
            }
            column.push_back(HStack(VerticalAlignment::center(), 8, std::move(row)).padding(edges::leading, contentIndent));
        }
    } else {
        Views row{statusIcon(g)};
        row.push_back(fillWidth(
            lineVisible(g) ? WebsitesSelectionLine(g, 3)
                           : Text(g.defaultName()).font(DSFont::medium16()).foregroundColor(DSColor::fgPrimary()).lineLimit(1)));
        if (streak) {
            row.push_back(PLStreak(*streak, 16).fixedSize());
        }
        column.push_back(HStack(VerticalAlignment::center(), 8, std::move(row)));
    }
    const std::vector<QString> sentences =
        RuleSentence::sentences(GroupRuleFacts::facts(g.ruleInputs(countOpensPerSite)), [](const QString& text) { return text; });
    if (!sentences.empty()) {
        Views lines;
        for (const QString& sentence : sentences) {
            lines.push_back(Text(sentence)
                                .font(DSFont::regular14())
                                .foregroundColor(DSColor::fgSecondary())
                                .lineSpacing(3)
                                .fixedSize(false, true)
                                .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                                .id(sentence));
        }
        column.push_back(VStack(HorizontalAlignment::leading(), 8, std::move(lines))
                             .padding(edges::leading, contentIndent)
                             .accessibilityElement(AccessibilityChildBehavior::Combine));
    }
    // The kit's card, the whole of it the button's hit area.
    const View card =
        PLCard(16, {VStack(HorizontalAlignment::leading(), 10, std::move(column))}).contentShape(RoundedRectangle(16));
    return Button(card, std::move(action))
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .accessibilityHint(QStringLiteral("Opens this group"));
}

View WebsitesGroupCloseButton(std::function<void()> action) {
    return Button(
               designIcon(QStringLiteral("custom_close_circle"), 30, DSColor::fgSecondary()).opacity(0.6).contentShape(Circle()),
               std::move(action))
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .offset(4, -13)
        .accessibilityLabel(QStringLiteral("Disable or delete group"));
}

}  // namespace plumloft
