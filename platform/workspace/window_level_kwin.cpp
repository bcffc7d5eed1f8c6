#include "platform/workspace/window_level_kwin.h"

#include <unistd.h>

#include <QWindow>

#include "platform/workspace/kwin_script_bridge.h"

namespace plumloft {

WindowLevelKWin::WindowLevelKWin(KWinScriptBridge& bridge, std::optional<int64_t> ownProcess)
    : bridge_(bridge), ownProcess_(ownProcess.value_or(::getpid())) {
    windows_ = bridge_.windowChanged.connect([this](const KWinScriptBridge::Window&) {
        if (caption_ && coverIfKnown()) {
            caption_.reset();
        }
    });
}

WindowLevelKWin::~WindowLevelKWin() = default;

void WindowLevelKWin::showAtHighestLevel(QWindow* window) {
    if (!window) {
        return;
    }
    window->showFullScreen();
    window->raise();
    window->requestActivate();
    keepOnTop(window->title());
}

void WindowLevelKWin::keepOnTop(const QString& caption) {
    caption_ = caption;
    if (coverIfKnown()) {
        caption_.reset();
    }
}

bool WindowLevelKWin::coverIfKnown() {
    for (const auto& [id, window] : bridge_.windows()) {
        // Another program's window of the same title is never raised for it.
        if (window.pid == ownProcess_ && window.caption == *caption_) {
            bridge_.request(QStringLiteral("cover"), id);
            return true;
        }
    }
    return false;
}

}  // namespace plumloft
