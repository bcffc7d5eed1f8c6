#include "platform/workspace/gnome_shell_bridge.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QObject>

#include "platform/foundation/text_logger.h"

namespace plumloft {

namespace {

// The Shell answers from its main loop; a Shell that hangs must not hang PlumLoft for long.
constexpr int kCallTimeoutMs = 2000;

QDBusMessage bridgeCall(const QString& method) {
    return QDBusMessage::createMethodCall(QLatin1String(GnomeShellBridge::kService), QLatin1String(GnomeShellBridge::kPath),
                                          QLatin1String(GnomeShellBridge::kInterface), method);
}

std::optional<std::vector<ShellWindow>> parseWindows(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("a(tsssubb)")) {
        return std::nullopt;
    }
    std::vector<ShellWindow> windows;
    const QDBusArgument argument = reply.arguments().at(0).value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        ShellWindow window;
        qulonglong id = 0;
        uint pid = 0;
        argument.beginStructure();
        argument >> id >> window.appId >> window.wmClass >> window.title >> pid >> window.focused >> window.minimized;
        argument.endStructure();
        window.id = id;
        window.pid = pid;
        windows.push_back(std::move(window));
    }
    argument.endArray();
    return windows;
}

QString describe(GnomeShellBridge::State state) {
    switch (state) {
    case GnomeShellBridge::State::absent:
        return QStringLiteral("not on the bus");
    case GnomeShellBridge::State::versionMismatch:
        return QStringLiteral("another version");
    case GnomeShellBridge::State::refused:
        return QStringLiteral("refused");
    case GnomeShellBridge::State::connected:
        return QStringLiteral("connected");
    }
    return {};
}

}  // namespace

class GnomeShellBridge::Receiver : public QObject {
    Q_OBJECT
public:
    explicit Receiver(GnomeShellBridge& owner) : owner_(owner) {}

public Q_SLOTS:
    void focusChanged() { owner_.handleFocusChanged(); }
    void windowsChanged() { owner_.handleWindowsChanged(); }

public:
    // Signals delivered but not yet handled: a burst is handled once, after the loop has taken them all.
    bool focusPending = false;
    bool windowsPending = false;
    QDBusServiceWatcher* watcher = nullptr;

private:
    GnomeShellBridge& owner_;
};

GnomeShellBridge::GnomeShellBridge(QDBusConnection bus, QString shellService)
    : bus_(std::move(bus)), shellService_(std::move(shellService)), receiver_(std::make_unique<Receiver>(*this)) {
    receiver_->watcher =
        new QDBusServiceWatcher(QLatin1String(kService), bus_, QDBusServiceWatcher::WatchForOwnerChange, receiver_.get());
    QObject::connect(receiver_->watcher, &QDBusServiceWatcher::serviceOwnerChanged, receiver_.get(),
                     [this](const QString&, const QString&, const QString& newOwner) {
                         if (newOwner.isEmpty()) {
                             windows_.clear();
                             setState(State::absent);
                         } else {
                             connectToExtension();
                         }
                     });
    // Signals are taken only from the owner of the bridge's name; QtDBus follows its owner as it changes.
    bus_.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface), QStringLiteral("FocusChanged"),
                 receiver_.get(), SLOT(focusChanged()));
    bus_.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface), QStringLiteral("WindowsChanged"),
                 receiver_.get(), SLOT(windowsChanged()));
    connectToExtension();
}

GnomeShellBridge::~GnomeShellBridge() {
    bus_.disconnect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface), QStringLiteral("FocusChanged"),
                    receiver_.get(), SLOT(focusChanged()));
    bus_.disconnect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface), QStringLiteral("WindowsChanged"),
                    receiver_.get(), SLOT(windowsChanged()));
}

void GnomeShellBridge::connectToExtension() {
    QDBusConnectionInterface* daemon = bus_.interface();
    if (!bus_.isConnected() || !daemon) {
        setState(State::absent);
        return;
    }
    const QDBusReply<QString> owner = daemon->serviceOwner(QLatin1String(kService));
    if (!owner.isValid() || owner.value().isEmpty()) {
        setState(State::absent);
        return;
    }
    const QDBusReply<QString> shellOwner = daemon->serviceOwner(shellService_);
    if (!shellOwner.isValid() || shellOwner.value() != owner.value()) {
        log(LogCategory::APP,
            QStringLiteral("GNOME Shell bridge: %1 is not served by the Shell; not trusted").arg(QLatin1String(kService)));
        setState(State::refused);
        return;
    }
    const QDBusMessage version = bus_.call(bridgeCall(QStringLiteral("GetVersion")), QDBus::Block, kCallTimeoutMs);
    if (version.type() != QDBusMessage::ReplyMessage || version.signature() != QLatin1String("us")) {
        setState(State::refused);
        return;
    }
    extensionVersion_ = version.arguments().at(1).toString();
    if (version.arguments().at(0).toUInt() != kInterfaceVersion) {
        log(LogCategory::APP, QStringLiteral("GNOME Shell bridge: the extension (%1) speaks interface %2, PlumLoft %3")
                                  .arg(extensionVersion_)
                                  .arg(version.arguments().at(0).toUInt())
                                  .arg(kInterfaceVersion));
        setState(State::versionMismatch);
        return;
    }
    const QDBusMessage registered = bus_.call(bridgeCall(QStringLiteral("Register")), QDBus::Block, kCallTimeoutMs);
    if (registered.type() != QDBusMessage::ReplyMessage || registered.signature() != QLatin1String("u")) {
        log(LogCategory::APP,
            QStringLiteral("GNOME Shell bridge: the extension refused PlumLoft: %1").arg(registered.errorMessage()));
        setState(State::refused);
        return;
    }
    refresh();
    setState(State::connected);
}

void GnomeShellBridge::setState(State state) {
    if (state == state_) {
        return;
    }
    state_ = state;
    log(LogCategory::APP, QStringLiteral("GNOME Shell bridge: %1").arg(describe(state)));
    stateDidChange.send();
}

std::optional<ShellWindow> GnomeShellBridge::focusedWindow() const {
    for (const ShellWindow& window : windows_) {
        if (window.focused) {
            return window;
        }
    }
    return std::nullopt;
}

void GnomeShellBridge::refresh() {
    const QDBusMessage reply = bus_.call(bridgeCall(QStringLiteral("ListWindows")), QDBus::Block, kCallTimeoutMs);
    if (auto windows = parseWindows(reply)) {
        windows_ = std::move(*windows);
    } else if (reply.type() == QDBusMessage::ReplyMessage) {
        log(LogCategory::APP, QStringLiteral("GNOME Shell bridge: a window list of type %1 is ignored").arg(reply.signature()));
    }
}

void GnomeShellBridge::handleFocusChanged() {
    handleChange(receiver_->focusPending, focusDidChange);
}

void GnomeShellBridge::handleWindowsChanged() {
    handleChange(receiver_->windowsPending, windowsDidChange);
}

void GnomeShellBridge::handleChange(bool& pending, Signal<>& signal) {
    if (state_ != State::connected || pending) {
        return;
    }
    pending = true;
    QMetaObject::invokeMethod(
        receiver_.get(),
        [this, &pending, &signal] {
            pending = false;
            refresh();
            signal.send();
        },
        Qt::QueuedConnection);
}

bool GnomeShellBridge::callOnWindow(const QString& method, uint64_t id) {
    if (state_ != State::connected) {
        return false;
    }
    QDBusMessage call = bridgeCall(method);
    call << QVariant::fromValue<qulonglong>(id);
    return bus_.call(call, QDBus::Block, kCallTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

bool GnomeShellBridge::activate(uint64_t id) {
    return callOnWindow(QStringLiteral("Activate"), id);
}

bool GnomeShellBridge::minimize(uint64_t id) {
    return callOnWindow(QStringLiteral("Minimize"), id);
}

void GnomeShellBridge::keepAbove(const QString& title, std::function<void(bool found)> done) {
    if (state_ != State::connected) {
        if (done) {
            done(false);
        }
        return;
    }
    QDBusMessage call = bridgeCall(QStringLiteral("KeepAbove"));
    call << title;
    // The Shell may wait for the window to be mapped: not on the main loop's time.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, 20000), receiver_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver_.get(),
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         const QDBusPendingReply<bool> reply = *finished;
                         finished->deleteLater();
                         const bool found = reply.isValid() && reply.value();
                         if (!found) {
                             log(LogCategory::APP,
                                 QStringLiteral("GNOME Shell bridge: the pause window was not kept above (%1)")
                                     .arg(reply.isError() ? reply.error().message() : QStringLiteral("not found")));
                         }
                         if (done) {
                             done(found);
                         }
                     });
}

void GnomeShellBridge::releaseAbove() {
    if (state_ != State::connected) {
        return;
    }
    bus_.asyncCall(bridgeCall(QStringLiteral("ReleaseAbove")));
}

}  // namespace plumloft

#include "gnome_shell_bridge.moc"
