#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/signal.h"

class QDBusServiceWatcher;

namespace plumloft {

// PlumLoft's end of its KWin script (Resources/kwin-script/plumloft-bridge.js).
//
// At `start` it fills this connection's unique name into the script, loads it through KWin's scripting interface
// (org.kde.KWin /Scripting) and runs it; `stop` unloads it. The script then calls the interface below on
// `kObjectPath`, version 2, `kInterface`:
//   Hello(i version, s plasma)                  the script runs; `plasma` is "5" or "6"; a script of version 1 is
//                                               taken too, and asked only what version 1 knows
//   WindowAdded(s id, s resourceClass, s desktopFileName, s caption, i|d pid, b minimized)
//                                               a window appeared or changed (sent again on each change)
//   WindowRemoved(s id)                         a window closed
//   WindowActivated(s id)                       the window in front; an id not added before is an error
//   NextRequest() -> (s action, s id)           long poll: answered when PlumLoft has a request ("activate",
//                                               "minimize", "cover", "uncover", "list", "quit"), else with
//                                               ("none", "") before the caller's call would time out.
//                                               Added in version 2: "cover-class" with "<pid> <class>" for its id:
//                                               the newest window of that process and window class (resourceClass
//                                               or desktopFileName) that is not closing is kept above, at once or
//                                               as soon as it appears, and a newer one of them takes its place
// Only KWin's own bus connection (the owner of org.kde.KWin now) may call: any other peer gets AccessDenied, a
// call with other argument types InvalidArgs, an unknown method UnknownMethod; nothing a caller sends is trusted
// further than its types. The script is addressed by unique name, so no other peer can take its place either.
class KWinScriptBridge final : public QDBusVirtualObject {
public:
    static constexpr const char* kObjectPath = "/org/plumloft/KWinBridge";
    static constexpr const char* kInterface = "org.plumloft.KWinBridge1";
    static constexpr int kVersion = 2;
    // The oldest script version still spoken to.
    static constexpr int kOldestVersion = 1;
    // The version whose script finds the window to keep above by its class.
    static constexpr int kCoverByClassVersion = 2;
    // More windows than this are not remembered: a caller cannot grow PlumLoft's memory without bound.
    static constexpr size_t kMaximumWindows = 2048;
    static constexpr int kMaximumTextLength = 1024;

    struct Window {
        QString id;
        QString resourceClass;
        QString desktopFileName;
        QString caption;
        int64_t pid = 0;
        bool minimized = false;

        bool operator==(const Window&) const = default;
    };

    struct Options {
        // The script template; empty finds it among PlumLoft's resources.
        QString scriptPath;
        // Where the filled-in copy is written; empty uses $XDG_RUNTIME_DIR.
        QString runtimeDirectory;
        // How long a poll is held before it is answered with "none".
        TimeInterval pollHold = 20;
    };

    explicit KWinScriptBridge(QDBusConnection connection, Options options);
    KWinScriptBridge(QDBusConnection connection) : KWinScriptBridge(std::move(connection), Options{}) {}
    ~KWinScriptBridge() override;
    KWinScriptBridge(const KWinScriptBridge&) = delete;
    KWinScriptBridge& operator=(const KWinScriptBridge&) = delete;

    // Whether KWin runs on this bus.
    static bool isKWinOn(const QDBusConnection& connection);

    // Publishes the interface and loads the script. False (and logged) when KWin is absent or refuses the script.
    bool start();
    // Asks the script to end its poll and unloads it.
    void stop();

    // The script has said Hello and KWin still owns its name.
    bool isConnected() const { return connected_; }
    // The version the connected script said Hello with.
    int scriptVersion() const { return scriptVersion_; }
    const std::map<QString, Window>& windows() const { return windows_; }
    std::optional<QString> activeWindowId() const { return active_; }

    // Queues a request for the script; dropped while it is not connected.
    void request(const QString& action, const QString& id);

    // The script said Hello (again, after KWin restarted the scripts).
    Signal<> didConnect;
    // KWin left the bus, was replaced or refused the script: windows and the active one are forgotten. A KWin that
    // takes the bus name again gets the script loaded anew.
    Signal<> didDisconnect;
    Signal<Window> windowChanged;
    Signal<QString> windowRemoved;
    // Sent once per run-loop turn at most, for the last window reported active in it.
    Signal<std::optional<QString>> activeWindowChanged;

    // QDBusVirtualObject
    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    void handleKWinOwnerChanged(const QString& newOwner);
    void disconnectScript();
    void answerPoll(const QString& action, const QString& id);
    void flushActive();
    bool loadScript();

    QDBusConnection connection_;
    Options options_;
    QString kwinOwner_;
    QString scriptFile_;
    QString scriptName_;
    bool published_ = false;
    bool connected_ = false;
    int scriptVersion_ = 0;
    std::map<QString, Window> windows_;
    std::optional<QString> active_;
    bool activePending_ = false;
    std::optional<QDBusMessage> poll_;
    TimerHandle pollTimer_;
    std::deque<std::pair<QString, QString>> requests_;
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace plumloft
