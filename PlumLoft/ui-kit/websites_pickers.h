#pragma once

// The choosing half of the websites pages' controls: the picker row whose value opens a list of options, the
// option list, the button style of list items with their hover highlight, and the round "…" button that builds a
// real pop-up menu from entries each time it is clicked.
//
//   WebsitesPickerRow("Daily opens", options, opens.binding())
//   WebsitesMenuButton("Group menu", [this] { return std::vector<WebsitesMenuEntry>{
//       {.title = "Rename", .action = rename}, WebsitesMenuEntry::separator(),
//       {.title = "Delete", .isDestructive = true, .action = remove}}; })

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/model/websites_option.h"
#include "PlumLoft/ui-kit/websites_controls.h"
#include "viewkit/binding.h"
#include "viewkit/view.h"

namespace plumloft::viewkit {
class ButtonStyle;
}

namespace plumloft {

// `title` on the left and the current value (the override, else the selected option's label, else nothing) with an
// up-down chevron in fgAccent on the right; clicking the value opens the option list below it, and choosing an
// option writes its index and closes the list. At least 44 high, 16 points each side.
viewkit::View WebsitesPickerRow(const QString& title, std::vector<WebsitesOption> options, viewkit::Binding<int> selection,
                                std::optional<QString> valueOverride = std::nullopt);

// A list 220 wide and 32 a row high (at most 340, then it scrolls), always drawn dark, with a check mark at the
// option whose index is `selection`; a click calls `onSelect` with the option's index and changes nothing itself.
viewkit::View WebsitesOptionList(std::vector<WebsitesOption> options, int selection, std::function<void(int)> onSelect);

// Draws a button's label over a rounded bgSecondary highlight while the pointer is over it or it is pressed.
std::shared_ptr<const viewkit::ButtonStyle> WebsitesMenuItemStyle();

// A round bgSecondary button with an ellipsis, 32 across. Each click evaluates `entries` and shows them as a pop-up
// menu below it; the chosen item's action runs after the menu has closed. `label` is for accessibility only.
viewkit::View WebsitesMenuButton(const QString& label, std::function<std::vector<WebsitesMenuEntry>()> entries);

}  // namespace plumloft
