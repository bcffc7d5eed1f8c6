#include "PlumLoft/kivo-settings-ui/kivo_capsule_button.h"

#include "PlumLoft/ui-kit/app_config.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

constexpr double kInsetH = 22;
constexpr double kInsetV = 7;

}  // namespace

View KivoCapsuleButton(const AppConfig& theme, const QString& title, const Color& textColor, View capsule,
                       std::function<void()> action) {
    return Button(Text(title)
                      .font(theme.mediumBoldFont)
                      .foregroundColor(textColor)
                      .padding(EdgeInsets{kInsetV, kInsetH, kInsetV, kInsetH})
                      .background(std::move(capsule))
                      .contentShape(Capsule()),
                  std::move(action))
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand);
}

}  // namespace plumloft
