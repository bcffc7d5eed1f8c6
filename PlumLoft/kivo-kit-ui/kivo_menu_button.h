#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/presentation.h"
#include "viewkit/view.h"

namespace plumloft {

// One entry of a Kivo pop-up menu. An entry without an action is always disabled.
struct KivoMenuItem {
    QString title = {};
    std::optional<DSIcon> icon = {};
    // The check state: on, off, or none for an entry without one.
    std::optional<bool> isOn = {};
    bool isEnabled = true;
    // Drawn in the negative colour while enabled.
    bool isDestructive = false;
    std::function<void()> action = {};
};

// The menu entries of `items`, in order, each with its icon; a destructive entry keeps the plain colour while it
// is disabled.
std::vector<viewkit::MenuItem> kivoMenuItems(const std::vector<KivoMenuItem>& items);

enum class KivoMenuButtonStyle { ghost, circle };

// Three dots that open a pop-up menu 4 points under the button. `items` is called at each opening, so the entries
// show the state of that moment; the chosen entry's action runs after the menu has closed.
viewkit::View KivoMenuButton(KivoMenuButtonStyle style, const QString& label, std::function<std::vector<KivoMenuItem>()> items);

}  // namespace plumloft
