#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "PlumLoft/kivo-kit-ui/kivo_chip_display.h"
#include "PlumLoft/kivo-kit-ui/kivo_menu_button.h"
#include "PlumLoft/model/kivo.h"
#include "viewkit/view.h"

namespace plumloft {

// What a Kivo blocks in one line. Sites show as domain chips, as many as fit (at most eight) with "+N" for the
// rest, followed by the app count; when not even one chip fits, the sites are counted instead.
struct KivoSelectionSummaryLine {
    enum class Kind { allowList, noneSelected, appsOnly, chips, siteCount };
    Kind kind = Kind::noneSelected;
    // For `chips`: how many of the first sites show.
    int chipCount = 0;
    bool operator==(const KivoSelectionSummaryLine&) const = default;
};

// The line that fits `width` points; `fits` says whether a row of the first n chips (with its overflow and app
// texts) is at most that wide.
KivoSelectionSummaryLine kivoSelectionSummaryLine(const Kivo& kivo, double width);
// "3 apps", "1 app"; none without apps. `dotted` puts "· " in front.
std::optional<QString> kivoAppCountText(const Kivo& kivo, bool dotted);
// "1 site", "12 sites".
QString kivoSiteCountText(qsizetype count);
// The natural width of the chip row that shows the first `chipCount` sites.
double kivoSelectionChipRowWidth(const Kivo& kivo, int chipCount);

viewkit::View KivoSelectionSummary(const Kivo& kivo);

// One paired Kivo in the list: icon, name and status chip, the members present, what it blocks and its streak.
// A click anywhere opens it; the menu button (without `menuItems`, none) sits over the top-right corner and does
// not. `focusSpace` points stay free at the bottom for a control laid over the card.
struct KivoListCardContent {
    Kivo kivo;
    KivoChipDisplay chip;
    std::optional<QString> members;
    qint64 streakDays = 0;
    bool isSyncing = false;
    std::function<void()> onOpen;
    std::function<std::vector<KivoMenuItem>()> menuItems;
    double focusSpace = 0;
};
viewkit::View KivoListCard(KivoListCardContent content);

}  // namespace plumloft
