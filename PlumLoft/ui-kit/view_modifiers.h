#pragma once

// What screens wrap around their content: the pointing-hand cursor of clickable controls, the brand-coloured
// keyboard-focus ring of the older screens, and `Rotated`, which lays a turned view out in the space the turn
// really takes.
//
//   handCursor(Button(label, action))
//   brandedFocusRing(Button(label, action).buttonStyle(plain), 10, 1)   // takes focus on Tab and on click
//   Rotated(Image(...), Angle::fromRadians(M_PI))

#include <QSizeF>

#include "viewkit/view.h"

namespace plumloft {

// Qt's pointing-hand cursor while the pointer is over the view and it is enabled, the arrow otherwise. Decided
// when the pointer enters: enabling a control under a resting pointer does not change the cursor.
viewkit::View handCursor(viewkit::View content);

// Makes `content` focusable and draws, while it has the keyboard focus, a rounded ring 2 points wide in the theme's
// `mainThemeForegroundColor` (from the environment's AppConfig), 3 points outside the content with corner radius
// `cornerRadius` + 3, at opacity `intensity` × 0.85 and with a glow of radius 4 at `intensity` × 0.7. The ring
// never takes clicks.
viewkit::View brandedFocusRing(viewkit::View content, double cornerRadius, double intensity);

// `content` at its ideal size, turned by `angle` about its centre, in a frame that is the bounding box of the
// turned content rounded outwards to whole points.
viewkit::View Rotated(viewkit::View content, viewkit::Angle angle);
// That frame for content of `size`.
QSizeF rotatedBoundingSize(QSizeF size, double radians);

}  // namespace plumloft
