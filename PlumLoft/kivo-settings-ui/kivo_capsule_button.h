#pragma once

#include <QString>
#include <functional>

#include "viewkit/view.h"

namespace plumloft {

class AppConfig;

// A text button of the older sheets: the title in the theme's mediumBoldFont and `textColor`, padded 22 points
// across and 7 up and down, on `capsule` (a filled or an outlined capsule), with the pointing hand on hover.
viewkit::View KivoCapsuleButton(const AppConfig& theme, const QString& title, const viewkit::Color& textColor,
                                viewkit::View capsule, std::function<void()> action);

}  // namespace plumloft
