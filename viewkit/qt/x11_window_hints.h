#pragma once

// Window-manager requests Qt has no call for, sent the EWMH way on X11 and skipped elsewhere.

#include <QPoint>

class QWidget;
class QWindow;

namespace plumloft::viewkit::qt {

// Shows a mapped window on every workspace (sticky), or on the current one again.
void setOnAllWorkspaces(QWindow* window, bool onAll);
// Tells the window manager that `window` belongs over `parent` (WM_TRANSIENT_FOR) as `parent` is now. Qt names
// the parent's native window when it shows `window`, and not again when the parent's native window is replaced.
void keepTransientFor(QWindow* window, QWindow* parent);
// Whether a compositing manager blends translucent windows with what is under them. Without one (a bare X11
// window manager) translucent parts show black, so shaped windows cut themselves to their outline.
bool windowsCanBeTranslucent();
// Where `local` of `widget` is on screen, asked of the display: after a window manager framed a window, Qt's
// own idea of its position may still be the frame's corner until the window moves.
QPoint mapToScreen(const QWidget* widget, QPoint local);

}  // namespace plumloft::viewkit::qt
