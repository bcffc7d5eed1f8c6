#include "platform/workspace/window_level_gnome.h"

#include "platform/workspace/gnome_shell_bridge.h"

namespace plumloft {

WindowLevelGnome::WindowLevelGnome(GnomeShellBridge& bridge) : bridge_(bridge) {}

WindowLevelGnome::~WindowLevelGnome() {
    QObject::disconnect(visibility_);
}

QString WindowLevelGnome::titleFor(const QWindow& window) {
    // The Shell matches PlumLoft's process and this title; an untitled window gets one, as the Shell lists it.
    return window.title().isEmpty() ? QStringLiteral("PlumLoft") : window.title();
}

void WindowLevelGnome::showAtHighestLevel(QWindow* window) {
    if (!window) {
        return;
    }
    if (window->title().isEmpty()) {
        window->setTitle(titleFor(*window));
    }
    window->setFlag(Qt::WindowStaysOnTopHint, true);
    window->showFullScreen();
    // The Shell gives it the focus: a Wayland window asking for it unasked only gets a "ready" notice.
    if (kept_ != window) {
        QObject::disconnect(visibility_);
        kept_ = window;
        // A window that hides ends its level: the Shell lets go of it and the next window may take the top.
        visibility_ = QObject::connect(window, &QWindow::visibleChanged, window, [this, window](bool visible) {
            if (!visible && kept_ == window) {
                kept_.clear();
                QObject::disconnect(visibility_);
                bridge_.releaseAbove();
            }
        });
    }
    bridge_.keepAbove(titleFor(*window));
}

}  // namespace plumloft
