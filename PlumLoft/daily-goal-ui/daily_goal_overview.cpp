#include "PlumLoft/daily-goal-ui/daily_goal_overview.h"

#include "PlumLoft/daily-goal-ui/daily_goal_apps.h"
#include "PlumLoft/daily-goal-ui/daily_goal_day_view.h"
#include "PlumLoft/daily-goal-ui/daily_goal_dial.h"
#include "PlumLoft/daily-goal-ui/daily_goal_overview_content.h"
#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct OverviewStyle {
    double cardRadius = 16;
    double cardIcon = 24;
    double headerIcon = 22;
};

const OverviewStyle& overviewStyle() {
    static const OverviewStyle shared;
    return shared;
}

View outlinedCard(View content, double padding) {
    return content.padding(padding)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .overlay(RoundedRectangle(overviewStyle().cardRadius).strokeBorder(DSColor::bgTertiary(), 1));
}

View streakAndGoal(const DailyGoalOverviewContent& content) {
    Views items;
    if (content.streakDays >= 1) {
        items.push_back(
            HStack(VerticalAlignment::center(), 6,
                   {PLFlameIcon(overviewStyle().headerIcon), Text(QString::number(content.streakDays) + QLatin1Char('d'))
                                                                 .font(DSFont::medium16())
                                                                 .foregroundStyle(DSColor::fgSecondary())})
                .accessibilityElement(AccessibilityChildBehavior::Ignore)
                .accessibilityLabel(QString::number(content.streakDays) + QStringLiteral(" day streak")));
    }
    items.push_back(HStack(VerticalAlignment::center(), 6,
                           {DSIconView(DSIcon::goal, overviewStyle().headerIcon).foregroundStyle(DSColor::fgSecondary()),
                            Text(content.goalText).font(DSFont::medium16()).foregroundStyle(DSColor::fgPrimary())})
                        .accessibilityElement(AccessibilityChildBehavior::Ignore)
                        .accessibilityLabel(content.goalAccessibilityLabel));
    items.push_back(Spacer(0));
    return outlinedCard(HStack(VerticalAlignment::center(), 20, std::move(items)), 16);
}

View sectionHeading(const QString& text) {
    return Text(text)
        .font(DSFont::regular16())
        .foregroundStyle(DSColor::fgSecondary())
        .multilineTextAlignment(TextAlignment::Center)
        .frame({.maxWidth = kInfinity})
        .padding(EdgeInsets{16, 32, 0, 32})
        .accessibilityAddTraits(traits::header);
}

View dayCard(const DailyGoalDayCard& card, const std::function<void(int)>& onOpenDay) {
    const View face = VStack(HorizontalAlignment::center(), 4,
                             {DailyGoalDial(card.usedMinutes, card.goalMinutes, 40, 6).frame(56, 56).padding(edges::bottom, 8),
                              Text(card.title).font(DSFont::regular16()).foregroundStyle(DSColor::fgPrimary()),
                              Text(card.detail)
                                  .font(DSFont::regular14())
                                  .foregroundStyle(card.isOver ? DSColor::fgWarning() : DSColor::fgSecondary())})
                          .frame({.maxWidth = kInfinity})
                          .padding(EdgeInsets{20, 12, 20, 12})
                          .overlay(DSIconView(DSIcon::arrowUpRight, 20).foregroundStyle(DSColor::fgTertiary()).padding(12),
                                   Alignment::topTrailing())
                          .background(RoundedRectangle(overviewStyle().cardRadius).fill(DSColor::bgSecondary()))
                          .contentShape(RoundedRectangle(overviewStyle().cardRadius));
    const int day = card.daysAgo;
    return Button(face, [onOpenDay, day] { onOpenDay(day); })
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .accessibilityElement(AccessibilityChildBehavior::Combine)
        .accessibilityHint(QString::fromUtf8(DailyGoalDayCard::kAccessibilityHint));
}

// A day without use is dimmed; a disabled column's button dims it already, and dimming it twice would all but
// hide the letter.
Color letterColor(const DailyGoalWeekColumn& column) {
    if (!column.isBare()) {
        return DSColor::fgPrimary();
    }
    return column.isEnabled ? DSColor::fgTertiary().opacity(0.5) : DSColor::fgTertiary();
}

View weekChart(const DailyGoalOverviewContent& content, const std::function<void(int)>& onOpenDay) {
    Views columns;
    for (const DailyGoalWeekColumn& column : content.week) {
        const View face =
            VStack(HorizontalAlignment::center(), 6,
                   {DailyGoalDial(column.usedMinutes.value_or(0), column.goalMinutes, 20, 3, column.isBare()).frame(28, 28),
                    Text(column.letter).font(DSFont::regular12()).foregroundStyle(letterColor(column))})
                .frame({.width = 44})
                .frame({.maxWidth = kInfinity})
                .contentShape(Rectangle());
        const int day = column.daysAgo;
        columns.push_back(Button(face, [onOpenDay, day] { onOpenDay(day); })
                              .buttonStyle(buttonstyles::plain())
                              .disabled(!column.isEnabled)
                              .cursor(CursorShape::PointingHand)
                              .accessibilityLabel(column.accessibilityLabel)
                              .accessibilityHint(QString::fromUtf8(DailyGoalDayCard::kAccessibilityHint)));
    }
    return HStack(VerticalAlignment::center(), 0, std::move(columns))
        .padding(EdgeInsets{12, 0, 12, 0})
        .background(RoundedRectangle(overviewStyle().cardRadius).fill(DSColor::bgSecondary()));
}

View cardHeader(DSIcon icon, const std::optional<QString>& caption, const QString& main,
                const std::optional<DailyGoalChipContent>& chip) {
    Views texts;
    if (caption) {
        texts.push_back(Text(*caption).font(DSFont::regular14()).foregroundStyle(DSColor::fgSecondary()));
    }
    texts.push_back(Text(main).font(DSFont::regular16()).foregroundStyle(DSColor::fgPrimary()).fixedSize(false, true));
    Views row{DSIconView(icon, overviewStyle().cardIcon).foregroundStyle(DSColor::fgSecondary()),
              VStack(HorizontalAlignment::leading(), 2, std::move(texts))
                  .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})};
    if (chip) {
        row.push_back(DailyGoalChip(*chip));
    }
    return HStack(VerticalAlignment::center(), 8, std::move(row));
}

View averageCard(const DailyGoalAverageCard& card) {
    return outlinedCard(
        VStack(HorizontalAlignment::leading(), 12,
               {cardHeader(DSIcon::hourglass, QString::fromUtf8(DailyGoalAverageCard::kCaption), card.valueText, card.trend),
                Text(card.insight).font(DSFont::regular14()).foregroundStyle(DSColor::fgSecondary()).fixedSize(false, true)}),
        24);
}

View areaCard(const DailyGoalAreaCard& card) {
    Views parts{cardHeader(card.icon, std::nullopt, card.title, card.chip)};
    if (card.sentence) {
        parts.push_back(
            Text(*card.sentence).font(DSFont::regular14()).foregroundStyle(DSColor::fgSecondary()).fixedSize(false, true));
    }
    return VStack(HorizontalAlignment::leading(), 12, std::move(parts))
        .padding(24)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(RoundedRectangle(overviewStyle().cardRadius).fill(DSColor::bgSecondary()))
        .accessibilityElement(AccessibilityChildBehavior::Combine);
}

View mostUsed(const DailyGoalMostUsedSection& section, const DailyGoalBlockAction& onBlock) {
    Views rows;
    for (const DailyGoalItemRow& row : section.rows) {
        rows.push_back(dailyGoalItemRowView(row, dailyGoalCategoryColor(row.category), onBlock).id(row.item.key()));
    }
    Views parts{HStack(VerticalAlignment::firstTextBaseline(), 8,
                       {Text(QString::fromUtf8(DailyGoalMostUsedSection::kTitle))
                            .font(designFont(17, Font::Weight::Medium))
                            .foregroundStyle(DSColor::fgPrimary())
                            .accessibilityAddTraits(traits::header),
                        Spacer(), Text(section.daysText).font(DSFont::regular14()).foregroundStyle(DSColor::fgSecondary())})
                    .padding(EdgeInsets{0, 4, 0, 4}),
                VStack(HorizontalAlignment::leading(), 0, std::move(rows))
                    .padding(EdgeInsets{6, 0, 6, 0})
                    .frame({.maxWidth = kInfinity})
                    .background(RoundedRectangle(overviewStyle().cardRadius).fill(DSColor::bgSecondary()))};
    if (section.showsProductiveNote) {
        parts.push_back(Text(QString::fromUtf8(DailyGoalMostUsedSection::kProductiveNote))
                            .font(designFont(13, Font::Weight::Regular))
                            .foregroundStyle(DSColor::fgSecondary())
                            .padding(EdgeInsets{0, 4, 0, 4}));
    }
    return VStack(HorizontalAlignment::leading(), 10, std::move(parts));
}

}  // namespace

DailyGoalOverview::DailyGoalOverview(std::function<void(int)> onOpenDay, std::function<void()> onOpenSettings,
                                     DailyGoalBlockAction onBlock, DailyGoalGroupsSource groups)
    : onOpenDay_(std::move(onOpenDay)),
      onOpenSettings_(std::move(onOpenSettings)),
      onBlock_(std::move(onBlock)),
      groups_(std::move(groups)) {}

View DailyGoalOverview::body() {
    DailyGoalApps* apps = DailyGoalApps::shared();
    if (!apps) {
        return EmptyView();
    }
    const std::vector<RizovOdurivInstance> groups = groups_ ? groups_() : std::vector<RizovOdurivInstance>{};
    const DailyGoalOverviewContent content = DailyGoalOverviewContent::make(*model_, *settings_, groups, *apps);
    Views dayCards;
    if (content.yesterday) {
        dayCards.push_back(dayCard(*content.yesterday, onOpenDay_));
    }
    dayCards.push_back(dayCard(content.today, onOpenDay_));
    Views items{PLPageTitle(QString::fromUtf8(DailyGoalOverviewContent::kTitle),
                            PLCircleIconButton(DSIcon::sliders, QString::fromUtf8(DailyGoalOverviewContent::kSettingsLabel), 36,
                                               onOpenSettings_)),
                streakAndGoal(content),
                sectionHeading(QString::fromUtf8(DailyGoalOverviewContent::kReviewHeading)),
                HStack(VerticalAlignment::top(), 12, std::move(dayCards)),
                sectionHeading(content.habitsHeading),
                weekChart(content, onOpenDay_)};
    if (content.average) {
        items.push_back(averageCard(*content.average));
    }
    if (content.mostUsed) {
        items.push_back(mostUsed(*content.mostUsed, onBlock_));
    }
    Views cards;
    for (const DailyGoalAreaCard& card : content.areaCards) {
        cards.push_back(areaCard(card));
    }
    if (!cards.empty()) {
        // Full width, in line with the cards above: an inset column reads as a misaligned one.
        items.push_back(VStack(HorizontalAlignment::leading(), 12, std::move(cards)));
    }
    return VStack(HorizontalAlignment::center(), 0,
                  {Color::clear().frame({.height = kDailyGoalTopStrip}), PLPage(kDailyGoalPageWidth, std::move(items))});
}

}  // namespace plumloft
