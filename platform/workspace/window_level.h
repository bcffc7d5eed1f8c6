#pragma once

#include <QPoint>
#include <QRect>
#include <optional>
#include <vector>

class QWindow;

namespace plumloft {

// The level of the block window: above every other window, full-screen ones included, on every workspace,
// covering the screen under the pointer. The window keeps that level while it is shown; closing it ends it.
class WindowLevel {
public:
    virtual ~WindowLevel() = default;

    // Moves `window` onto the screen under the pointer, covers that screen, shows it at the highest level and
    // gives it the focus. Calling it again for a shown window raises it once more.
    virtual void showAtHighestLevel(QWindow* window) = 0;
};

// Index of the first screen whose rectangle holds `pointer`; else `primary` when it is a valid index; else the
// first screen; absent when there is no screen at all.
std::optional<size_t> screenIndexForPointer(const std::vector<QRect>& screens, std::optional<QPoint> pointer,
                                            std::optional<size_t> primary);

}  // namespace plumloft
