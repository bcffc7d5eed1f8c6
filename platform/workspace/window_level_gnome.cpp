#include "platform/workspace/window_level_gnome.h"

#include "platform/workspace/gnome_shell_bridge.h"

namespace plumloft {

WindowLevelGnome::WindowLevelGnome(GnomeShellBridge& bridge) : bridge_(bridge) {}

WindowLevelGnome::~WindowLevelGnome() = default;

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
    showFullScreenWithPauseClass(window);
    // The Shell gives it the focus: a Wayland window asking for it unasked only gets a "ready" notice. Once it
    // hides, the Shell lets go of it and the next window may take the top.
    keepUntilHidden(window, [this] { bridge_.releaseAbove(); });
    bridge_.keepAbove(pauseWindowClass(), titleFor(*window));
}

}  // namespace plumloft
