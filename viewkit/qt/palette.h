#pragma once

// The Qt palettes of the two appearances, for the native widgets the host shows beside the views (menus,
// message boxes, file dialogs, text editors, sheet windows), so that they match the window's colour scheme.

#include <QPalette>

#include "viewkit/style.h"

class QMessageBox;

namespace plumloft::viewkit::qt {

QPalette paletteFor(ColorScheme scheme);

// Makes every native widget of the application (message boxes, menus, pickers, tooltips) draw in `scheme`
// whatever the desktop's colour scheme or style: Qt's own Fusion style, which draws with the palette alone, and
// the palette of `scheme`. A desktop theme's palette or style would otherwise leak into what the views do not
// draw. Call once, after the QApplication exists.
void useAppearance(ColorScheme scheme);

// Message boxes in `scheme`, with their texts laid out at a reading width: Qt sizes a box from its text's
// shortest wrap, which turns a sentence or two into a narrow column of many lines.
struct MessageBoxStyle {
    int textWidth = 420;
};
void styleMessageBox(QMessageBox& box, ColorScheme scheme, const MessageBoxStyle& style = {});

}  // namespace plumloft::viewkit::qt
