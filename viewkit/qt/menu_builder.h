#pragma once

// Pop-up and context menus as QMenu: the items of a view's menu become actions, submenus and titled
// sections, with check marks, disabled entries and their keyboard shortcuts shown.

#include <QKeySequence>
#include <QMenu>
#include <functional>

#include "viewkit/geometry.h"
#include "viewkit/presentation.h"

namespace plumloft::viewkit::qt {

// `chosen` runs with the item's place in `items` once the menu has closed.
using MenuChoice = std::function<void(const MenuItemPath& path, const MenuItem& item)>;

// Entries with an image show it as a template in the menu's text colour (the highlight's text colour while
// highlighted), 16 points square.
void fillMenu(QMenu& menu, const std::vector<MenuItem>& items, const MenuChoice& chosen, const MenuItemPath& prefix = {});
QKeySequence keySequenceFor(const KeyboardShortcut& shortcut);

// The top-left corner, on screen, of a menu of `size` that a control at `anchor` pops up on a screen whose free
// area is `available`: 4 points off the control's `preferred` edge (top or bottom), or off the other one when
// only that has room, so that the menu never covers the control that opened it (a release of the opening click
// over an item would choose it); clamped into the screen when neither side has room.
QPoint menuPopupPosition(const QRect& anchor, QSize size, const QRect& available, Edge preferred = Edge::Bottom);

}  // namespace plumloft::viewkit::qt
