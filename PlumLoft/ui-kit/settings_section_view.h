#pragma once

#include <QString>

#include "viewkit/view.h"

namespace plumloft {

// The titled card of the older settings pages and tool sheets: the title in regularMediumFont over a darkGrayColor
// rule, then the content, padded on a lightBackgroundColor card with corner radius 16. A minimisable card's header
// is a button that shows and hides the rule and the content (0.3 s), its arrow turned half a turn while open;
// `isExpanded` is where it starts. A card that cannot be minimised always shows its content.
viewkit::View SettingsSectionView(const QString& title, viewkit::View content, bool isMinimizable = false,
                                  bool isExpanded = true);

// The same card with its title and arrow in mainThemeDarkForegroundColor, for the bug-report screens.
viewkit::View ReportBugSectionView(const QString& title, viewkit::View content, bool isMinimizable = false,
                                   bool isExpanded = true);

}  // namespace plumloft
