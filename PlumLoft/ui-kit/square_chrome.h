#pragma once

// The square tiles of the websites home (quick disable, the settings lock): an icon or pill at the top, a title
// and a status under it, on a rounded colour.
//
//   SquareChrome({.background = DSColor::bgSecondary(), .title = "Lock settings", .titleColor = DSColor::fgPrimary(),
//                 .status = "Off", .statusColor = DSColor::fgSecondary(), .top = DSAssetView("ds-lock-open", 28)})

#include <QString>

#include "viewkit/view.h"

namespace plumloft {

struct SquareChromeOptions {
    viewkit::Color background{};
    QString title{};
    viewkit::Color titleColor{};
    QString status{};
    viewkit::Color statusColor{};
    // Drawn in a frame 28 high above the two lines.
    viewkit::View top{};
};

// The top, then the title in medium 16 and the status in regular 14 (one line, shrinking to 0.8 before it is cut),
// full width, 18 in from top and bottom and 16 from the sides, on `background` with radius 16, which is the hit area.
viewkit::View SquareChrome(SquareChromeOptions options);

// `text` in regular 14 and `foreground`, 12 in from the sides, 24 high, on a bgAccent capsule.
viewkit::View SquarePill(const QString& text, const viewkit::Color& foreground);

}  // namespace plumloft
