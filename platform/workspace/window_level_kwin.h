#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <optional>

#include "platform/foundation/signal.h"
#include "platform/workspace/window_level.h"

class QWindow;

namespace plumloft {

class KWinScriptBridge;

// The highest level on KWin where it offers no layer shell: the block window is shown full screen as an ordinary
// window, and PlumLoft's KWin script keeps it above every other window, full screen, on every desktop, and takes the
// focus back to it whenever another window gets it, until the window closes. The window is shown with a window
// class of its own, which the script finds it by among this process's windows: PlumLoft's windows share a title, and
// one that is closing (the first-run window, say) is still listed as the block window appears. A script of the
// first version is asked for this process's window with the window's title instead. Where the script is not
// connected, the window stays an ordinary full-screen window (the "This desktop" line says it can be left then).
class WindowLevelKWin final : public WindowLevel {
public:
    explicit WindowLevelKWin(KWinScriptBridge& bridge, std::optional<int64_t> ownProcess = std::nullopt);
    ~WindowLevelKWin() override;
    WindowLevelKWin(const WindowLevelKWin&) = delete;
    WindowLevelKWin& operator=(const WindowLevelKWin&) = delete;

    void showAtHighestLevel(QWindow* window) override;
    // Asks the script to keep this process's window of `windowClass` on top (of the title `caption`, for a script
    // that cannot match a class), now if it is there, else as soon as it appears; asked again when the script
    // starts anew, until `release`.
    void keepOnTop(const QString& windowClass, const QString& caption);
    // The window is gone: nothing more is asked for it.
    void release();

private:
    struct Wanted {
        QString windowClass;
        QString caption;
    };
    void ask();
    bool coverByCaptionIfKnown();

    KWinScriptBridge& bridge_;
    int64_t ownProcess_;
    std::optional<Wanted> wanted_;
    // A script of the first version waits here for the window of the wanted caption.
    bool waitingForCaption_ = false;
    Subscription windows_;
    Subscription connects_;
};

}  // namespace plumloft
