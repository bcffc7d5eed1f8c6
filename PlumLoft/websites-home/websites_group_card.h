#pragma once

#include <functional>

#include "viewkit/view.h"

namespace plumloft {

struct RizovOdurivInstance;

// What a group selects, in one line that wraps: "Allow list", up to `maxChips` site chips, "+2", "· 2 apps".
viewkit::View WebsitesSelectionLine(const RizovOdurivInstance& instance, int maxChips);

// The card of one group on the Websites page: status icon, name or selection, streak and rule sentences; a click
// anywhere runs `action`.
viewkit::View WebsitesGroupCard(const RizovOdurivInstance& instance, bool countOpensPerSite, int startOfDayHour, bool hideStreaks,
                                std::function<void()> action, double contentIndent);

// The round close button laid over a card's top trailing corner.
viewkit::View WebsitesGroupCloseButton(std::function<void()> action);

}  // namespace plumloft
