#pragma once

// The chrome the dark modal sheets share below their header: the scroll container that is as high as its
// content up to a limit, and the "Done" footer. Stateless apart from the container's measured content height.
//
//   VStack({WebsitesSheetHeader("Daily goal", close), KivoSheetScroll(600, content), KivoSheetDoneFooter(close)})

#include <functional>

#include "viewkit/view.h"

namespace plumloft {

// A vertical scroll view of `content`, as high as the content measures, at most `maxHeight` (and `maxHeight`
// until the content has been measured); the rest scrolls.
viewkit::View KivoSheetScroll(double maxHeight, viewkit::View content);

// A hairline in white at 0.07 across the sheet, then a full-width primary 48-point "Done" pill padded 24 on every
// side, pressed by Return; it runs `action`.
viewkit::View KivoSheetDoneFooter(std::function<void()> action);

}  // namespace plumloft
