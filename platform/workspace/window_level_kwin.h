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
// window, and PlumLoft's KWin script keeps it above every other window, on every desktop, and takes the focus
// back to it whenever another window gets it, until the window closes. The window is found among the windows the
// script reports by this process's id and its title. Where the script is not connected, the window stays an
// ordinary full-screen window (the "This desktop" line says it can be left then).
class WindowLevelKWin final : public WindowLevel {
public:
    explicit WindowLevelKWin(KWinScriptBridge& bridge, std::optional<int64_t> ownProcess = std::nullopt);
    ~WindowLevelKWin() override;
    WindowLevelKWin(const WindowLevelKWin&) = delete;
    WindowLevelKWin& operator=(const WindowLevelKWin&) = delete;

    void showAtHighestLevel(QWindow* window) override;
    // Asks the script to keep this process's window titled `caption` on top, now if it has reported it, else as soon
    // as it does.
    void keepOnTop(const QString& caption);

private:
    bool coverIfKnown();

    KWinScriptBridge& bridge_;
    int64_t ownProcess_;
    std::optional<QString> caption_;
    Subscription windows_;
};

}  // namespace plumloft
