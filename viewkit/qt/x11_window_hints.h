#pragma once

// Window-manager requests Qt has no call for, sent the EWMH way on X11 and skipped elsewhere.

class QWindow;

namespace plumloft::viewkit::qt {

// Shows a mapped window on every workspace (sticky), or on the current one again.
void setOnAllWorkspaces(QWindow* window, bool onAll);
// Whether a compositing manager blends translucent windows with what is under them. Without one (a bare X11
// window manager) translucent parts show black, so shaped windows cut themselves to their outline.
bool windowsCanBeTranslucent();

}  // namespace plumloft::viewkit::qt
