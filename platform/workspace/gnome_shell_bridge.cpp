#include "platform/workspace/gnome_shell_bridge.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QObject>

#include "platform/foundation/text_logger.h"

namespace {

// One entry of the top-bar item's menu, as the extension takes it: (id, title).
struct PanelMenuEntry {
    QString id;
    QString title;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PanelMenuEntry& entry) {
    argument.beginStructure();
    argument << entry.id << entry.title;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PanelMenuEntry& entry) {
    argument.beginStructure();
    argument >> entry.id >> entry.title;
    argument.endStructure();
    return argument;
}

}  // namespace

Q_DECLARE_METATYPE(PanelMenuEntry)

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
    void panelItemClicked(const QString& button, int x, int y, int width, int height) {
        owner_.handlePanelItemClicked(button, x, y, width, height);
    }
    void panelMenuItemChosen(const QString& id) {
        if (owner_.isConnected()) {
            owner_.panelMenuItemChosen.send(id.left(256));
        }
    }
    void showWindowKeyPressed() {
        if (owner_.isConnected()) {
            owner_.showWindowKeyPressed.send();
        }
    }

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
    // A signal of other argument types matches no slot and is dropped by QtDBus.
    bus_.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface), QStringLiteral("PanelItemClicked"),
                 receiver_.get(), SLOT(panelItemClicked(QString, int, int, int, int)));
    bus_.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface), QStringLiteral("PanelMenuItemChosen"),
                 receiver_.get(), SLOT(panelMenuItemChosen(QString)));
    bus_.connect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface), QStringLiteral("ShowWindowKeyPressed"),
                 receiver_.get(), SLOT(showWindowKeyPressed()));
    connectToExtension();
}

GnomeShellBridge::~GnomeShellBridge() {
    bus_.disconnect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface), QStringLiteral("FocusChanged"),
                    receiver_.get(), SLOT(focusChanged()));
    bus_.disconnect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface), QStringLiteral("WindowsChanged"),
                    receiver_.get(), SLOT(windowsChanged()));
    bus_.disconnect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface), QStringLiteral("PanelItemClicked"),
                    receiver_.get(), SLOT(panelItemClicked(QString, int, int, int, int)));
    bus_.disconnect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
                    QStringLiteral("PanelMenuItemChosen"), receiver_.get(), SLOT(panelMenuItemChosen(QString)));
    bus_.disconnect(QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface),
                    QStringLiteral("ShowWindowKeyPressed"), receiver_.get(), SLOT(showWindowKeyPressed()));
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
    // An extension of 1.0 has no GetMinorVersion and answers UnknownMethod.
    const QDBusMessage minor = bus_.call(bridgeCall(QStringLiteral("GetMinorVersion")), QDBus::Block, kCallTimeoutMs);
    minorVersion_ = minor.type() == QDBusMessage::ReplyMessage && minor.signature() == QLatin1String("u")
                        ? minor.arguments().at(0).toUInt()
                        : 0;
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

void GnomeShellBridge::keepAbove(const QString& windowClass, const QString& title, std::function<void(bool found)> done) {
    if (state_ != State::connected) {
        if (done) {
            done(false);
        }
        return;
    }
    const bool byClass = minorVersion_ >= kKeepAboveByClassMinorVersion && !windowClass.isEmpty();
    QDBusMessage call = bridgeCall(byClass ? QStringLiteral("KeepAboveByClass") : QStringLiteral("KeepAbove"));
    call << (byClass ? windowClass : title);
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

void GnomeShellBridge::handlePanelItemClicked(const QString& button, int x, int y, int width, int height) {
    if (!isConnected() || width <= 0 || height <= 0 ||
        (button != QLatin1String("primary") && button != QLatin1String("secondary"))) {
        return;
    }
    panelItemClicked.send(PanelClick{button == QLatin1String("secondary"), QRect(x, y, width, height)});
}

bool GnomeShellBridge::setPanelItem(const QByteArray& png, const QString& title) {
    if (!offersPanelItem()) {
        return false;
    }
    QDBusMessage call = bridgeCall(QStringLiteral("SetPanelItem"));
    call << png << title;
    // Sent every second with the title: not waited for.
    bus_.send(call);
    return true;
}

bool GnomeShellBridge::placeWindow(const QString& windowClass, QPoint topLeft) {
    if (!isConnected() || minorVersion_ < kKeepAboveByClassMinorVersion || windowClass.isEmpty()) {
        return false;
    }
    QDBusMessage call = bridgeCall(QStringLiteral("PlaceWindow"));
    call << windowClass << topLeft.x() << topLeft.y();
    // The Shell may wait for the window to be mapped: not waited for.
    bus_.send(call);
    return true;
}

bool GnomeShellBridge::grabShowWindowKey(const QString& accelerator) {
    if (!offersShowWindowKey() || accelerator.isEmpty()) {
        return false;
    }
    QDBusMessage call = bridgeCall(QStringLiteral("GrabShowWindowKey"));
    call << accelerator;
    // The answer says whether the key is PlumLoft's: waited for, as a key grab is.
    const QDBusMessage reply = bus_.call(call, QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage && reply.signature() == QLatin1String("b") &&
           reply.arguments().at(0).toBool();
}

void GnomeShellBridge::releaseShowWindowKey() {
    if (offersShowWindowKey()) {
        bus_.send(bridgeCall(QStringLiteral("ReleaseShowWindowKey")));
    }
}

void GnomeShellBridge::removePanelItem() {
    if (offersPanelItem()) {
        bus_.send(bridgeCall(QStringLiteral("RemovePanelItem")));
    }
}

bool GnomeShellBridge::showPanelMenu(const std::vector<std::pair<QString, QString>>& items) {
    if (!offersPanelItem() || items.empty()) {
        return false;
    }
    static const bool registered = [] {
        qDBusRegisterMetaType<PanelMenuEntry>();
        qDBusRegisterMetaType<QList<PanelMenuEntry>>();
        return true;
    }();
    (void)registered;
    QList<PanelMenuEntry> entries;
    for (const auto& [id, title] : items) {
        entries.push_back({id, title});
    }
    QDBusMessage call = bridgeCall(QStringLiteral("ShowPanelMenu"));
    call << QVariant::fromValue(entries);
    bus_.send(call);
    return true;
}

void GnomeShellBridge::releaseAbove() {
    if (state_ != State::connected) {
        return;
    }
    bus_.asyncCall(bridgeCall(QStringLiteral("ReleaseAbove")));
}

}  // namespace plumloft

#include "gnome_shell_bridge.moc"
