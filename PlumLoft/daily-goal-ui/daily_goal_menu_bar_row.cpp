#include "PlumLoft/daily-goal-ui/daily_goal_menu_bar_row.h"

#include "PlumLoft/daily-goal-ui/daily_goal_dial.h"
#include "PlumLoft/daily-goal-ui/daily_goal_menu_bar.h"
#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

View DailyGoalMenuBarRow::body() {
    const DailyGoalMenuBarRowContent content = DailyGoalMenuBarRowContent::make(*settings_, *model_);
    Views parts{DailyGoalDial(content.usedMinutes, content.goalMinutes, 32, 5).frame(36, 36),
                // Each line stays one line ("Daily goal 3h 45m" never breaks before its minutes); the streak gives way first.
                VStack(HorizontalAlignment::leading(), 1,
                       {Text(content.statusText)
                            .font(designFont(15, Font::Weight::Medium))
                            .foregroundStyle(content.isOver ? DSColor::fgWarning() : DSColor::fgPrimary())
                            .lineLimit(1),
                        Text(content.goalText)
                            .font(designFont(13, Font::Weight::Regular))
                            .foregroundStyle(DSColor::fgSecondary())
                            .lineLimit(1)})
                    .layoutPriority(1),
                Spacer(8), PLStreak(content.streakDays, 16)};
    const View face = HStack(VerticalAlignment::center(), 12, std::move(parts))
                          .padding(10)
                          .background(RoundedRectangle(10).fill(*isHovering_ ? DSColor::bgTertiary() : DSColor::bgSecondary()))
                          .contentShape(RoundedRectangle(10));
    return Button(face, onOpen_)
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .focusable()
        .onHover([this](bool hovering) { isHovering_ = hovering; })
        .accessibilityElement(AccessibilityChildBehavior::Combine)
        .accessibilityHint(QString::fromUtf8(DailyGoalMenuBarRowContent::kAccessibilityHint));
}

}  // namespace plumloft
