#pragma once

// The pill-shaped switch between two labelled options of the older screens (a rule's type and action), with a
// thumb in the brand colour that slides under the chosen one.
//
//   DualOptionSelectorView("Block", "Allow", allow.binding(), 200, 32)

#include <QString>
#include <optional>

#include "viewkit/binding.h"
#include "viewkit/view.h"

namespace plumloft {

// Two options sharing `width` × `height` on a white hairline outline; the thumb (mainThemeForegroundColor of the
// environment's AppConfig) springs to the chosen half. The left option writes false, the right one true (also when
// already chosen). Labels in `font`, else the theme's regularMediumFont, in mainThemeDarkForegroundColor; each
// option carries the branded focus ring and is marked selected to accessibility while chosen.
viewkit::View DualOptionSelectorView(const QString& leftOption, const QString& rightOption,
                                     viewkit::Binding<bool> isRightSelected, double width, double height,
                                     std::optional<viewkit::Font> font = std::nullopt);

}  // namespace plumloft
