#include "PlumLoft/daily-goal-ui/daily_goal_rows.h"

#include <algorithm>

#include "PlumLoft/daily-goal-ui/daily_goal_apps.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/site_icon_views.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct RowStyle {
    double accessoryWidth = 184;
    double iconSize = 28;
    double barHeight = 6;
    double minimumBar = 4;
    double spacing = 12;
    double barGap = 6;
};

const RowStyle& dailyGoalRowStyle() {
    static const RowStyle shared;
    return shared;
}

View itemIcon(const ScreenTimeItem& item) {
    return item.isSite() ? SiteFavicon(item.text, dailyGoalRowStyle().iconSize)
                         : AppIconView(item.text, dailyGoalRowStyle().iconSize);
}

View bar(double fraction, const Color& color) {
    const double share = std::clamp(fraction, 0.0, 1.0);
    return GeometryReader([share, color](const GeometryProxy& proxy) {
               return Capsule().fill(color).frame(std::max(dailyGoalRowStyle().minimumBar, proxy.size.width() * share),
                                                  dailyGoalRowStyle().barHeight);
           })
        .frame({.height = dailyGoalRowStyle().barHeight, .maxWidth = kInfinity});
}

// The bar runs under the accessory too, so the day's most-used item fills the card from the name to the card's
// trailing edge rather than stopping where the accessory begins.
View rowBody(View icon, View line, double fraction, const Color& barColor, View accessory) {
    const RowStyle& style = dailyGoalRowStyle();
    const View top =
        HStack(VerticalAlignment::center(), style.spacing,
               {HStack(VerticalAlignment::center(), style.spacing,
                       {std::move(icon), std::move(line).frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})})
                    .layoutPriority(1)
                    .accessibilityElement(AccessibilityChildBehavior::Combine),
                std::move(accessory)});
    return VStack(HorizontalAlignment::leading(), style.barGap,
                  {top, bar(fraction, barColor).padding(EdgeInsets{0, style.iconSize + style.spacing, 0, 0})})
        .padding(EdgeInsets{8, 16, 8, 16});
}

}  // namespace

View dailyGoalItemTextLine(const QString& name, const QString& timeText, const QString& detail) {
    Views items{Text(name).font(DSFont::medium15()).foregroundStyle(DSColor::fgPrimary()).lineLimit(1)};
    if (!detail.isEmpty()) {
        items.push_back(Text(detail).font(DSFont::regular12()).foregroundStyle(DSColor::fgTertiary()).lineLimit(1));
    }
    items.push_back(Spacer(8));
    items.push_back(Text(timeText).font(DSFont::regular14()).foregroundStyle(DSColor::fgSecondary()).lineLimit(1).fixedSize());
    return HStack(VerticalAlignment::firstTextBaseline(), 8, std::move(items));
}

View DailyGoalRowAccessory(const DailyGoalItemRow& row, const DailyGoalBlockAction& onBlock) {
    const DailyGoalRowAccessoryContent& content = row.accessory;
    View inner;
    switch (content.kind) {
    case DailyGoalRowAccessoryContent::Kind::actions: {
        const ScreenTimeItem item = row.item;
        inner = HStack(VerticalAlignment::center(), 8,
                       {Button(Text(QString::fromUtf8(DailyGoalRowAccessoryContent::kProductiveTitle)).fixedSize(),
                               [item] {
                                   if (DailyGoalApps* apps = DailyGoalApps::shared()) {
                                       markDailyGoalItemProductive(item, DailyGoalSettings::shared(), *apps);
                                   }
                               })
                            .buttonStyle(PLPillButtonStyle(PLPillKind::tertiary, 30))
                            .cursor(CursorShape::PointingHand)
                            .help(QString::fromUtf8(DailyGoalRowAccessoryContent::kProductiveTooltip))
                            .accessibilityLabel(content.productiveAccessibilityLabel),
                        Button(Text(QString::fromUtf8(DailyGoalRowAccessoryContent::kBlockTitle)).fixedSize(),
                               [item, onBlock] {
                                   if (onBlock) {
                                       onBlock(item);
                                   }
                               })
                            .buttonStyle(PLPillButtonStyle(PLPillKind::tertiary, 30))
                            .cursor(CursorShape::PointingHand)
                            .accessibilityLabel(content.blockAccessibilityLabel)});
        break;
    }
    case DailyGoalRowAccessoryContent::Kind::groupChip:
        inner = Text(content.groupName)
                    .font(DSFont::medium14())
                    .foregroundStyle(DSColor::fgSecondary())
                    .lineLimit(1)
                    .truncationMode(TruncationMode::Tail)
                    .padding(EdgeInsets{4, 8, 4, 8})
                    .background(RoundedRectangle(8).fill(DSColor::bgTertiary()))
                    .help(content.groupName)
                    .accessibilityLabel(content.groupAccessibilityLabel);
        break;
    case DailyGoalRowAccessoryContent::Kind::empty:
        break;
    }
    return inner.frame({.width = dailyGoalRowStyle().accessoryWidth, .alignment = Alignment::trailing()});
}

View dailyGoalItemRowView(const DailyGoalItemRow& row, const Color& barColor, const DailyGoalBlockAction& onBlock) {
    return rowBody(itemIcon(row.item), dailyGoalItemTextLine(row.name, row.timeText), row.barFraction, barColor,
                   DailyGoalRowAccessory(row, onBlock));
}

View dailyGoalOtherRowView(const DailyGoalOtherRow& row, const Color& barColor) {
    const View icon =
        RoundedRectangle(6).fill(DSColor::bgTertiary()).frame(dailyGoalRowStyle().iconSize, dailyGoalRowStyle().iconSize);
    return rowBody(icon, dailyGoalItemTextLine(QString::fromUtf8(DailyGoalOtherRow::kName), row.timeText, row.detail),
                   row.barFraction, barColor, Color::clear().frame(dailyGoalRowStyle().accessoryWidth, 1));
}

}  // namespace plumloft
