#include "PlumLoft/daily-goal-ui/daily_goal_back_button.h"

#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

View DailyGoalRoundBackButton(const QString& label, std::function<void()> action) {
    constexpr double kGlyph = 16;
    constexpr double kCircle = 36;
    const View face = DSIconView(DSIcon::arrowRight, kGlyph)
                          .rotationEffect(Angle::degrees(180))
                          .foregroundStyle(DSColor::fgSecondary())
                          .frame(kCircle, kCircle)
                          .background(Circle().fill(DSColor::bgSecondary()))
                          .contentShape(Circle());
    return Button(face, std::move(action))
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .accessibilityLabel(label);
}

}  // namespace plumloft
