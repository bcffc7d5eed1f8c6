#include "PlumLoft/daily-goal-ui/daily_goal_dial.h"

#include "PlumLoft/daily-goal-ui/daily_goal_dial_fractions.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

View DailyGoalDial(qint64 used, qint64 goal, double size, double lineWidth, bool bare) {
    const DailyGoalDialFractions fractions = dailyGoalDialFractions(used, goal);
    const double diameter = size - lineWidth;
    const StrokeStyle round{lineWidth, LineCap::Round};
    Views layers{Circle()
                     .stroke(fractions.warnsOnTrack(bare) ? DSColor::bgWarningInverse() : DSColor::bgTertiary(), lineWidth)
                     .frame(diameter, diameter)};
    if (!bare && fractions.left > 0) {
        layers.push_back(Circle()
                             .trim(0, fractions.left)
                             .stroke(DSColor::fgAccent(), round)
                             .rotationEffect(Angle::degrees(-90))
                             .frame(diameter, diameter));
    }
    if (!bare && fractions.over > 0) {
        layers.push_back(Circle()
                             .trim(1 - fractions.over, 1)
                             .stroke(DSColor::chartNegative(), round)
                             .rotationEffect(Angle::degrees(-90))
                             .frame(diameter, diameter));
    }
    return ZStack(std::move(layers)).frame(size, size).accessibilityHidden();
}

View DailyGoalChip(const DailyGoalChipContent& chip) {
    const Color* foreground = &DSColor::fgTertiary();
    const Color* background = &DSColor::bgTertiary();
    switch (chip.style) {
    case DailyGoalChipStyle::accent:
        foreground = &DSColor::fgAccentSoft();
        background = &DSColor::bgAccentInverse();
        break;
    case DailyGoalChipStyle::warning:
        foreground = &DSColor::fgWarning();
        background = &DSColor::bgWarningInverse();
        break;
    case DailyGoalChipStyle::muted:
        break;
    }
    Views items;
    if (chip.glyph) {
        items.push_back(DSIconView(*chip.glyph, 12));
    }
    items.push_back(Text(chip.text).lineLimit(1));
    return HStack(VerticalAlignment::center(), 6, std::move(items))
        .font(designFont(14, Font::Weight::Medium))
        .foregroundStyle(*foreground)
        .padding(EdgeInsets{4, 8, 4, 8})
        .background(RoundedRectangle(8).fill(*background))
        .fixedSize();
}

}  // namespace plumloft
