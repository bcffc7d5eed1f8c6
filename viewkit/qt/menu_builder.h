#pragma once

// Pop-up and context menus as QMenu: the items of a view's menu become actions, submenus and titled
// sections, with check marks, disabled entries and their keyboard shortcuts shown.

#include <QKeySequence>
#include <QMenu>
#include <functional>

#include "viewkit/presentation.h"

namespace plumloft::viewkit::qt {

// `chosen` runs with the item's title path (submenu titles, then its own) once the menu has closed.
using MenuChoice = std::function<void(const QStringList& path, const MenuItem& item)>;

void fillMenu(QMenu& menu, const std::vector<MenuItem>& items, const MenuChoice& chosen, const QStringList& prefix = {});
QKeySequence keySequenceFor(const KeyboardShortcut& shortcut);

}  // namespace plumloft::viewkit::qt
