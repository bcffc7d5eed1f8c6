#include "PlumLoft/daily-goal-ui/daily_goal_day_view.h"

#include "PlumLoft/daily-goal-ui/daily_goal_apps.h"
#include "PlumLoft/daily-goal-ui/daily_goal_back_button.h"
#include "PlumLoft/daily-goal-ui/daily_goal_day_content.h"
#include "PlumLoft/daily-goal-ui/daily_goal_dial.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct DayStyle {
    double dialSize = 200;
    double dialLine = 16;
    double bottomSpace = 72;
    double pagerHeight = 48;
    double pagerFade = 48;
    double pagerButton = 40;
    double dayLabelWidth = 88;
    double factIcon = 20;
};

const DayStyle& dayStyle() {
    static const DayStyle shared;
    return shared;
}

View verdict(const DailyGoalDayContent& content) {
    return ZStack(
               {DailyGoalDial(content.usedMinutes, content.goalMinutes, dayStyle().dialSize, dayStyle().dialLine),
                VStack(HorizontalAlignment::center(), 2,
                       {Text(content.largeText).font(designFont(34, Font::Weight::Medium)).foregroundStyle(DSColor::fgPrimary()),
                        Text(content.caption).font(DSFont::regular14()).foregroundStyle(DSColor::fgSecondary())})})
        .frame({.maxWidth = kInfinity})
        .padding(EdgeInsets{8, 0, 8, 0})
        .accessibilityElement(AccessibilityChildBehavior::Combine);
}

View factsSection(const DailyGoalDayContent& content) {
    Views rows;
    for (size_t i = 0; i < content.facts.size(); ++i) {
        if (i > 0) {
            rows.push_back(PLRowDivider(48));
        }
        const DailyGoalDayFacts::Fact& fact = content.facts[i];
        rows.push_back(HStack(VerticalAlignment::center(), 12,
                              {DSIconView(fact.icon, dayStyle().factIcon).foregroundStyle(DSColor::fgSecondary()),
                               Text(fact.text)
                                   .font(designFont(15, Font::Weight::Regular))
                                   .foregroundStyle(DSColor::fgPrimary())
                                   .fixedSize(false, true)
                                   .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})})
                           .padding(EdgeInsets{14, 16, 14, 16}));
    }
    return dailyGoalSection(QString::fromUtf8(DailyGoalDayContent::kFactsTitle), content.factsValueText, nullptr, std::nullopt,
                            std::move(rows));
}

View itemSection(const DailyGoalDaySection& section, const DailyGoalBlockAction& onBlock) {
    const Color& color = dailyGoalCategoryColor(section.category);
    Views rows;
    for (const DailyGoalItemRow& row : section.rows) {
        rows.push_back(dailyGoalItemRowView(row, color, onBlock).id(row.item.key()));
    }
    if (section.other) {
        rows.push_back(dailyGoalOtherRowView(*section.other, color));
    }
    return dailyGoalSection(section.title, section.valueText, &color, section.note, std::move(rows));
}

View fullWidthNote(const QString& text, double above) {
    return Text(text)
        .font(DSFont::regular16())
        .foregroundStyle(DSColor::fgSecondary())
        .multilineTextAlignment(TextAlignment::Center)
        .frame({.maxWidth = kInfinity})
        .padding(edges::top, above);
}

View pagerButton(const QString& symbol, const QString& label, Key key, bool enabled, std::function<void()> action) {
    const View face = View(Image::system(symbol))
                          .font(Font::system(14, Font::Weight::Semibold))
                          .foregroundStyle(DSColor::fgPrimary())
                          .frame(dayStyle().pagerButton, dayStyle().pagerButton)
                          .contentShape(Rectangle());
    return Button(face, std::move(action))
        .buttonStyle(buttonstyles::plain())
        .disabled(!enabled)
        .opacity(enabled ? 1.0 : 0.3)
        .cursor(CursorShape::PointingHand)
        .keyboardShortcut(KeyboardShortcut::of(key, modifiers::none))
        .accessibilityLabel(label);
}

}  // namespace

const Color& dailyGoalCategoryColor(DailyGoalCategory category) {
    switch (category) {
    case DailyGoalCategory::distracting:
        return DSColor::fgWarning();
    case DailyGoalCategory::productive:
        return DSColor::fgPositive();
    case DailyGoalCategory::other:
        break;
    }
    return DSColor::fgAccent();
}

View dailyGoalSection(const QString& title, const QString& value, const Color* dot, const std::optional<QString>& note,
                      Views rows) {
    Views header;
    if (dot) {
        header.push_back(Circle().fill(*dot).frame(8, 8).alignmentGuide(VerticalAlignment::firstTextBaseline(),
                                                                        [](const ViewDimensions& d) { return d.height - 1; }));
    }
    header.push_back(Text(title)
                         .font(designFont(17, Font::Weight::Medium))
                         .foregroundStyle(DSColor::fgPrimary())
                         .accessibilityAddTraits(traits::header));
    header.push_back(Spacer());
    header.push_back(Text(value).font(DSFont::medium14()).foregroundStyle(DSColor::fgSecondary()));
    Views card;
    if (note) {
        card.push_back(Text(*note)
                           .font(designFont(13, Font::Weight::Regular))
                           .foregroundStyle(DSColor::fgSecondary())
                           .padding(EdgeInsets{12, 16, 2, 16}));
    }
    for (View& row : rows) {
        card.push_back(std::move(row));
    }
    return VStack(HorizontalAlignment::leading(), 10,
                  {HStack(VerticalAlignment::firstTextBaseline(), 8, std::move(header)).padding(EdgeInsets{0, 4, 0, 4}),
                   VStack(HorizontalAlignment::leading(), 0, std::move(card))
                       .padding(EdgeInsets{6, 0, 6, 0})
                       .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                       .background(RoundedRectangle(16).fill(DSColor::bgSecondary()))});
}

DailyGoalDayView::DailyGoalDayView(int daysAgo, int maxDaysAgo, std::function<void(int)> onSelect, std::function<void()> onBack,
                                   DailyGoalBlockAction onBlock, DailyGoalGroupsSource groups)
    : daysAgo_(daysAgo),
      maxDaysAgo_(maxDaysAgo),
      onSelect_(std::move(onSelect)),
      onBack_(std::move(onBack)),
      onBlock_(std::move(onBlock)),
      groups_(std::move(groups)) {}

View DailyGoalDayView::pager() const {
    const int day = daysAgo_;
    const View bar = HStack(VerticalAlignment::center(), 0,
                            {pagerButton(QStringLiteral("chevron.left"), QString::fromUtf8(DailyGoalDayContent::kPreviousLabel),
                                         Key::Left, day < maxDaysAgo_, [this, day] { onSelect_(day + 1); }),
                             Text(dailyGoalDayLabel(day))
                                 .font(DSFont::medium16())
                                 .foregroundStyle(DSColor::fgPrimary())
                                 .lineLimit(1)
                                 .multilineTextAlignment(TextAlignment::Center)
                                 .frame({.minWidth = dayStyle().dayLabelWidth}),
                             pagerButton(QStringLiteral("chevron.right"), QString::fromUtf8(DailyGoalDayContent::kNextLabel),
                                         Key::Right, day > 0, [this, day] { onSelect_(day - 1); })})
                         .padding(EdgeInsets{0, 8, 0, 8})
                         .frame({.height = dayStyle().pagerHeight})
                         .background(Capsule().fill(DSColor::bgSecondary()));
    const LinearGradient fade{Gradient{{{DSColor::bgPrimary().opacity(0), 0},
                                        {DSColor::bgPrimary().opacity(0.9), 0.45},
                                        {DSColor::bgPrimary(), 0.7},
                                        {DSColor::bgPrimary(), 1}}}};
    return bar.padding(EdgeInsets{16, 0, 20, 0})
        .frame({.maxWidth = kInfinity})
        .background(Rectangle().fill(fade).padding(EdgeInsets{-dayStyle().pagerFade, 0, 0, 0}).allowsHitTesting(false));
}

View DailyGoalDayView::body() {
    DailyGoalApps* apps = DailyGoalApps::shared();
    if (!apps) {
        return EmptyView();
    }
    const std::vector<RizovOdurivInstance> groups = groups_ ? groups_() : std::vector<RizovOdurivInstance>{};
    const DailyGoalDayContent content = DailyGoalDayContent::make(daysAgo_, maxDaysAgo_, *model_, *settings_, groups, *apps);
    Views items{HStack(VerticalAlignment::center(), 12,
                       {DailyGoalRoundBackButton(QString::fromUtf8(DailyGoalDayContent::kBackLabel), onBack_)
                            .keyboardShortcut(QStringLiteral("["), modifiers::command),
                        Text(content.title).font(DSFont::medium26()).foregroundStyle(DSColor::fgPrimary())})};
    if (!content.hasSummary) {
        items.push_back(fullWidthNote(QString::fromUtf8(DailyGoalDayContent::kNothingRecorded), 40));
    } else {
        items.push_back(verdict(content));
        if (!content.facts.empty()) {
            items.push_back(factsSection(content));
        }
        for (const DailyGoalDaySection& section : content.sections) {
            items.push_back(itemSection(section, onBlock_));
        }
        if (content.emptyText) {
            items.push_back(fullWidthNote(*content.emptyText, 8));
        }
    }
    items.push_back(Color::clear().frame({.height = dayStyle().bottomSpace}));
    return VStack(HorizontalAlignment::center(), 0,
                  {Color::clear().frame({.height = kDailyGoalTopStrip}), PLPage(kDailyGoalPageWidth, std::move(items))})
        .overlay(pager(), Alignment::bottom());
}

}  // namespace plumloft
