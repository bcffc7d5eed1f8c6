#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QPoint>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/signal.h"

namespace plumloft {

// One window as GNOME Shell's extension of ours reports it.
struct ShellWindow {
    uint64_t id = 0;
    // The Shell's app id ("org.gnome.TextEditor.desktop", or "window:<n>" for a window it matched to no app).
    QString appId;
    QString wmClass;
    QString title;
    // 0 where the Shell knows none.
    uint32_t pid = 0;
    bool focused = false;
    bool minimized = false;

    bool operator==(const ShellWindow&) const = default;
};

// PlumLoft's side of the bridge to its GNOME Shell extension (Resources/gnome-shell-extension/bridge.js, where the
// interface is documented; this client speaks version `kInterfaceVersion`, and uses what a later minor version adds
// only where the extension says it has it). The extension is trusted only when its
// bus name belongs to the connection that also owns org.gnome.Shell, so that no other program can pose as it; it
// in turn serves only the connection that registered, and only when that connection's process runs PlumLoft.
// Whatever it sends is checked here: a reply of the wrong type counts as no reply, a burst of signals as one.
// When the Shell or the extension leaves the bus, `state` falls back to absent and `stateDidChange` is sent;
// when it comes back, the bridge registers again. Main thread only.
class GnomeShellBridge {
public:
    static constexpr uint32_t kInterfaceVersion = 1;
    // The minor version that brought the top-bar item.
    static constexpr uint32_t kPanelItemMinorVersion = 1;
    // The minor version that finds the window to keep above by its window class, places windows and grabs the
    // show-window key.
    static constexpr uint32_t kKeepAboveByClassMinorVersion = 2;
    static constexpr const char* kService = "app.plumloft.ShellBridge";
    static constexpr const char* kPath = "/app/plumloft/ShellBridge";
    static constexpr const char* kInterface = "app.plumloft.ShellBridge1";

    enum class State {
        // Not on the bus: not installed, not enabled, or the Shell not restarted since.
        absent,
        // On the bus, but it speaks another version of the interface.
        versionMismatch,
        // On the bus, but it refused PlumLoft or does not belong to the Shell.
        refused,
        connected,
    };

    // `shellService` is the Shell's own name, whose owner the extension must share (replaceable for tests).
    explicit GnomeShellBridge(QDBusConnection bus, QString shellService = QStringLiteral("org.gnome.Shell"));
    ~GnomeShellBridge();
    GnomeShellBridge(const GnomeShellBridge&) = delete;
    GnomeShellBridge& operator=(const GnomeShellBridge&) = delete;

    State state() const { return state_; }
    bool isConnected() const { return state_ == State::connected; }
    // The version the extension reported (its PlumLoft version), empty when it did not answer.
    QString extensionVersion() const { return extensionVersion_; }
    // The interface's minor version the extension speaks; 0 for one that predates minor versions.
    uint32_t minorVersion() const { return minorVersion_; }

    // PlumLoft's own item in the Shell's top bar, for a session without a tray (extension 1.1 and later).
    bool offersPanelItem() const { return isConnected() && minorVersion_ >= kPanelItemMinorVersion; }
    // Shows the item with this picture (a PNG) and title, or changes it; false when the extension cannot.
    bool setPanelItem(const QByteArray& png, const QString& title);
    void removePanelItem();
    // Opens a menu under the item: (id, title) entries, an empty title a separator. The choice comes as
    // `panelMenuItemChosen`.
    bool showPanelMenu(const std::vector<std::pair<QString, QString>>& items);
    struct PanelClick {
        bool secondary = false;
        // Where the item lies on the screen, in logical pixels.
        QRect itemRect;
    };
    Signal<PanelClick> panelItemClicked;
    // An entry's id, or empty when the menu closed without a choice.
    Signal<QString> panelMenuItemChosen;
    // Moves PlumLoft's own window of this window class, shown just now, so that its top left corner is at
    // `topLeft` (logical pixels): a Wayland window cannot place itself. False when the extension cannot.
    bool placeWindow(const QString& windowClass, QPoint topLeft);

    // The show-window key, grabbed by the Shell for PlumLoft where no shortcuts portal binds it (extension 1.2
    // and later).
    bool offersShowWindowKey() const { return isConnected() && minorVersion_ >= kKeepAboveByClassMinorVersion; }
    // Grabs the key of this accelerator ("<Shift><Alt>s"), in place of one grabbed before; false when the Shell
    // refused it (another binding holds it) or cannot. An extension that leaves the bus lets it go.
    bool grabShowWindowKey(const QString& accelerator);
    void releaseShowWindowKey();
    // The grabbed key was pressed.
    Signal<> showWindowKeyPressed;

    // The windows as last reported, refreshed when the extension says they changed.
    const std::vector<ShellWindow>& windows() const { return windows_; }
    std::optional<ShellWindow> focusedWindow() const;
    // Reads the window list afresh.
    void refresh();

    // False when the extension is not connected or does not know the window.
    bool activate(uint64_t id);
    bool minimize(uint64_t id);
    // Keeps PlumLoft's own window of this window class (its Wayland app id) above every other window until
    // `releaseAbove`; `done` is told whether the Shell found it. An extension that cannot match a class is asked
    // for the window with this title instead, which other windows of PlumLoft may share.
    void keepAbove(const QString& windowClass, const QString& title, std::function<void(bool found)> done = {});
    void releaseAbove();

    // The focused window changed (the windows were read afresh before).
    Signal<> focusDidChange;
    // Windows appeared or closed (likewise).
    Signal<> windowsDidChange;
    Signal<> stateDidChange;

    class Receiver;

private:
    void connectToExtension();
    void setState(State state);
    void handleFocusChanged();
    void handleWindowsChanged();
    void handlePanelItemClicked(const QString& button, int x, int y, int width, int height);
    // Handles a burst of one signal once, after the loop has delivered all of it.
    void handleChange(bool& pending, Signal<>& signal);
    bool callOnWindow(const QString& method, uint64_t id);

    QDBusConnection bus_;
    QString shellService_;
    State state_ = State::absent;
    QString extensionVersion_;
    uint32_t minorVersion_ = 0;
    std::vector<ShellWindow> windows_;
    std::unique_ptr<Receiver> receiver_;
};

}  // namespace plumloft
