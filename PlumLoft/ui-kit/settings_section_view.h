#pragma once

#include <QString>

#include "viewkit/view.h"

namespace plumloft {

// The titled card of the older settings pages and tool sheets: the title in regularMediumFont over a darkGrayColor
// rule, then the content, padded on a lightBackgroundColor card with corner radius 16. Always expanded.
viewkit::View SettingsSectionView(const QString& title, viewkit::View content);

}  // namespace plumloft
