#include "platform/workspace/window_level_kwin.h"

#include <unistd.h>

#include <QWindow>

#include "platform/workspace/kwin_script_bridge.h"

namespace plumloft {

WindowLevelKWin::WindowLevelKWin(KWinScriptBridge& bridge, std::optional<int64_t> ownProcess)
    : bridge_(bridge), ownProcess_(ownProcess.value_or(::getpid())) {
    windows_ = bridge_.windowChanged.connect([this](const KWinScriptBridge::Window&) {
        if (waitingForCaption_ && coverByCaptionIfKnown()) {
            waitingForCaption_ = false;
        }
    });
    // A script loaded anew (KWin restarted) knows nothing of what the last one was asked.
    connects_ = bridge_.didConnect.connect([this] {
        if (wanted_) {
            ask();
        }
    });
}

WindowLevelKWin::~WindowLevelKWin() = default;

void WindowLevelKWin::showAtHighestLevel(QWindow* window) {
    if (!window) {
        return;
    }
    showFullScreenWithPauseClass(window);
    window->raise();
    window->requestActivate();
    keepUntilHidden(window, [this] { release(); });
    keepOnTop(pauseWindowClass(), window->title());
}

void WindowLevelKWin::keepOnTop(const QString& windowClass, const QString& caption) {
    wanted_ = Wanted{windowClass, caption};
    ask();
}

void WindowLevelKWin::release() {
    wanted_.reset();
    waitingForCaption_ = false;
}

void WindowLevelKWin::ask() {
    waitingForCaption_ = false;
    if (!bridge_.isConnected()) {
        // Asked again once the script says Hello.
        return;
    }
    if (bridge_.scriptVersion() >= KWinScriptBridge::kCoverByClassVersion) {
        // The script waits for the window itself and never takes one that is closing.
        bridge_.request(QStringLiteral("cover-class"), QString::number(ownProcess_) + QLatin1Char(' ') + wanted_->windowClass);
        return;
    }
    waitingForCaption_ = !coverByCaptionIfKnown();
}

bool WindowLevelKWin::coverByCaptionIfKnown() {
    for (const auto& [id, window] : bridge_.windows()) {
        // Another program's window of the same title is never raised for it.
        if (window.pid == ownProcess_ && window.caption == wanted_->caption) {
            bridge_.request(QStringLiteral("cover"), id);
            return true;
        }
    }
    return false;
}

}  // namespace plumloft
