#include "platform/hotkey/global_hotkey_portal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QObject>

#include "platform/foundation/text_logger.h"
#include "platform/hotkey/key_code_table.h"
#include "platform/hotkey/portal_shortcut.h"

namespace plumloft {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kShortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// The user may be shown a dialog before the answer: the call itself only returns the request's path.
constexpr int kCallTimeoutMs = 25000;

// The request path a call's answer comes on: the portal builds it from our unique bus name and the token we
// pass, so we can listen on it before calling and miss no answer.
QString senderPart(const QString& uniqueName) {
    QString part = uniqueName;
    if (part.startsWith(QLatin1Char(':'))) {
        part.remove(0, 1);
    }
    return part.replace(QLatin1Char('.'), QLatin1Char('_'));
}

}  // namespace

// Receives the portal's signals (QtDBus delivers them to slots only).
class GlobalHotKeyPortal::Receiver : public QObject {
    Q_OBJECT
public:
    explicit Receiver(GlobalHotKeyPortal& owner) : owner_(owner) {}

public Q_SLOTS:
    void response(const QDBusMessage& message) { owner_.onResponse(message); }
    void activated(const QDBusMessage& message) { owner_.onActivated(message); }
    void shortcutsChanged(const QDBusMessage& message) { owner_.onShortcutsChanged(message); }

private:
    GlobalHotKeyPortal& owner_;
};

GlobalHotKeyPortal::GlobalHotKeyPortal(std::function<QDBusConnection()> bus)
    : connect_(std::move(bus)), receiver_(std::make_unique<Receiver>(*this)) {
    registerPortalShortcutTypes();
}

GlobalHotKeyPortal::~GlobalHotKeyPortal() {
    if (!sessionHandle_.isEmpty() && bus_.isConnected()) {
        bus_.call(QDBusMessage::createMethodCall(kPortalService, sessionHandle_, kSessionInterface, QStringLiteral("Close")),
                  QDBus::NoBlock);
    }
}

bool GlobalHotKeyPortal::isAvailable() const {
    return state_ != State::unavailable;
}

HotKeyBinding GlobalHotKeyPortal::binding() const {
    // A desktop that answered the binding with no key (Plasma 5.27 does so) binds none by itself: the user binds
    // the command, until the desktop reports a key after all.
    return state_ == State::unavailable || (answered_ && trigger_.isEmpty()) ? HotKeyBinding::boundByUser
                                                                             : HotKeyBinding::chosenByDesktop;
}

QString GlobalHotKeyPortal::desktopTrigger() const {
    return trigger_;
}

std::optional<HotKeyCombination> GlobalHotKeyPortal::registeredHotKey() const {
    return bound_;
}

std::optional<QString> GlobalHotKeyPortal::preferredTrigger(HotKeyCombination combination) {
    const std::optional<std::string> key = keysymNameForKeyCode(combination.keyCode);
    if (!key || (combination.modifiers & ~hotkey_modifier::kAll) != 0) {
        return std::nullopt;
    }
    QStringList parts;
    if (combination.modifiers & hotkey_modifier::kControl) {
        parts << QStringLiteral("CTRL");
    }
    if (combination.modifiers & hotkey_modifier::kOption) {
        parts << QStringLiteral("ALT");
    }
    if (combination.modifiers & hotkey_modifier::kShift) {
        parts << QStringLiteral("SHIFT");
    }
    if (combination.modifiers & hotkey_modifier::kCommand) {
        parts << QStringLiteral("LOGO");
    }
    parts << QString::fromStdString(*key);
    return parts.join(QLatin1Char('+'));
}

HotKeyStatus GlobalHotKeyPortal::registerHotKey(HotKeyCombination combination) {
    if (state_ == State::unavailable) {
        return HotKeyStatus::unavailable;
    }
    if (!preferredTrigger(combination)) {
        return HotKeyStatus::invalidCombination;
    }
    wanted_ = combination;
    switch (state_) {
    case State::idle:
        createSession();
        break;
    case State::creatingSession:
        // Bound once the session exists.
        break;
    case State::ready:
        bind();
        break;
    case State::unavailable:
        break;
    }
    return state_ == State::unavailable ? HotKeyStatus::unavailable : HotKeyStatus::ok;
}

void GlobalHotKeyPortal::unregisterHotKey() {
    wanted_.reset();
    bound_.reset();
    answered_ = false;
    if (!sessionHandle_.isEmpty()) {
        // Closing the session is the portal's only way to let a shortcut go; a later registration opens another.
        bus_.call(QDBusMessage::createMethodCall(kPortalService, sessionHandle_, kSessionInterface, QStringLiteral("Close")),
                  QDBus::NoBlock);
        sessionHandle_.clear();
        if (state_ == State::ready) {
            state_ = State::idle;
        }
    }
    if (!trigger_.isEmpty()) {
        trigger_.clear();
        bindingChanged.send();
    }
}

QString GlobalHotKeyPortal::requestPath(const QString& token) const {
    return kPortalPath + QStringLiteral("/request/") + senderPart(bus_.baseService()) + QLatin1Char('/') + token;
}

void GlobalHotKeyPortal::callWithResponse(const QString& method, QList<QVariant> arguments, const QString& handleToken,
                                          std::function<void(uint, const QVariantMap&)> onResponse) {
    const QString path = requestPath(handleToken);
    bus_.connect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), receiver_.get(),
                 SLOT(response(QDBusMessage)));
    pending_.push_back({path, std::move(onResponse)});
    QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kShortcutsInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kCallTimeoutMs), receiver_.get());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, receiver_.get(), [this, watcher, path, method] {
        watcher->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (!reply.isError()) {
            return;
        }
        bus_.disconnect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), receiver_.get(),
                        SLOT(response(QDBusMessage)));
        std::erase_if(pending_, [&](const PendingRequest& request) { return request.path == path; });
        becomeUnavailable(method + QStringLiteral(": ") + reply.error().message());
    });
}

void GlobalHotKeyPortal::createSession() {
    if (!bus_.isConnected() && connect_) {
        bus_ = connect_();
        if (bus_.isConnected()) {
            bus_.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("Activated"), receiver_.get(),
                         SLOT(activated(QDBusMessage)));
            bus_.connect(kPortalService, kPortalPath, kShortcutsInterface, QStringLiteral("ShortcutsChanged"), receiver_.get(),
                         SLOT(shortcutsChanged(QDBusMessage)));
        }
    }
    if (!bus_.isConnected()) {
        becomeUnavailable(QStringLiteral("no session bus"));
        return;
    }
    state_ = State::creatingSession;
    const QString token = QStringLiteral("plumloft_%1").arg(++nextToken_);
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("session_handle_token"), QStringLiteral("plumloft_session_%1").arg(nextToken_)}};
    callWithResponse(QStringLiteral("CreateSession"), {options}, token, [this](uint response, const QVariantMap& results) {
        const QString session = results.value(QStringLiteral("session_handle")).toString();
        if (response != 0 || session.isEmpty()) {
            becomeUnavailable(QStringLiteral("the desktop refused a shortcuts session (%1)").arg(response));
            return;
        }
        sessionHandle_ = session;
        state_ = State::ready;
        log(LogCategory::APP, QStringLiteral("Show-window hotkey: the desktop's shortcuts portal opened a session"));
        if (wanted_) {
            bind();
        }
    });
}

void GlobalHotKeyPortal::bind() {
    if (!wanted_ || sessionHandle_.isEmpty()) {
        return;
    }
    const HotKeyCombination combination = *wanted_;
    const QString token = QStringLiteral("plumloft_%1").arg(++nextToken_);
    const PortalShortcut shortcut{QString::fromLatin1(kShortcutId),
                                  {{QStringLiteral("description"), QStringLiteral("Open the PlumLoft window")},
                                   {QStringLiteral("preferred_trigger"), *preferredTrigger(combination)}}};
    callWithResponse(QStringLiteral("BindShortcuts"),
                     {QVariant::fromValue(QDBusObjectPath(sessionHandle_)), QVariant::fromValue(QList<PortalShortcut>{shortcut}),
                      QString(), QVariantMap{{QStringLiteral("handle_token"), token}}},
                     token, [this, combination](uint response, const QVariantMap& results) {
                         if (response != 0) {
                             // The user dismissed the desktop's dialog: the shortcut stays as the desktop had it.
                             log(LogCategory::APP,
                                 QStringLiteral("Show-window hotkey: the desktop did not bind it (%1)").arg(response));
                             return;
                         }
                         takeShortcuts(results.value(QStringLiteral("shortcuts")), combination);
                     });
}

void GlobalHotKeyPortal::onResponse(const QDBusMessage& message) {
    const QString path = message.path();
    const auto found = std::find_if(pending_.begin(), pending_.end(), [&](const PendingRequest& r) { return r.path == path; });
    if (found == pending_.end()) {
        return;
    }
    auto handler = std::move(found->onResponse);
    pending_.erase(found);
    bus_.disconnect(kPortalService, path, kRequestInterface, QStringLiteral("Response"), receiver_.get(),
                    SLOT(response(QDBusMessage)));
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 2) {
        return;
    }
    const QVariantMap results = qdbus_cast<QVariantMap>(arguments.at(1));
    handler(arguments.at(0).toUInt(), results);
}

void GlobalHotKeyPortal::onActivated(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() < 2 || sessionHandle_.isEmpty()) {
        return;
    }
    if (qdbus_cast<QDBusObjectPath>(arguments.at(0)).path() != sessionHandle_ ||
        arguments.at(1).toString() != QLatin1String(kShortcutId)) {
        return;
    }
    pressed.send();
}

void GlobalHotKeyPortal::onShortcutsChanged(const QDBusMessage& message) {
    const QVariantList arguments = message.arguments();
    if (arguments.size() != 2 || sessionHandle_.isEmpty() ||
        qdbus_cast<QDBusObjectPath>(arguments.at(0)).path() != sessionHandle_) {
        return;
    }
    takeShortcuts(arguments.at(1));
}

void GlobalHotKeyPortal::takeShortcuts(const QVariant& shortcuts, std::optional<HotKeyCombination> answerTo) {
    QList<PortalShortcut> list;
    if (shortcuts.canConvert<QDBusArgument>()) {
        list = qdbus_cast<QList<PortalShortcut>>(shortcuts);
    } else {
        list = shortcuts.value<QList<PortalShortcut>>();
    }
    // A shortcut left out, or without a trigger, is one the desktop bound to no key.
    QString trigger;
    for (const PortalShortcut& shortcut : list) {
        if (shortcut.id == QLatin1String(kShortcutId)) {
            trigger = shortcut.properties.value(QStringLiteral("trigger_description")).toString().trimmed();
        }
    }
    const bool firstAnswer = answerTo && !answered_;
    if (answerTo) {
        answered_ = true;
    }
    // Only a key the desktop bound makes a combination active.
    if (trigger.isEmpty()) {
        bound_.reset();
    } else if (answerTo || wanted_) {
        bound_ = answerTo ? answerTo : wanted_;
    }
    if (trigger == trigger_ && !firstAnswer) {
        return;
    }
    trigger_ = trigger;
    log(LogCategory::APP, trigger_.isEmpty() ? QStringLiteral("Show-window hotkey: the desktop bound no key; the key is "
                                                              "bound in the desktop's own settings")
                                             : QStringLiteral("Show-window hotkey: the desktop bound ") + trigger_);
    bindingChanged.send();
}

void GlobalHotKeyPortal::becomeUnavailable(const QString& reason) {
    if (state_ == State::unavailable) {
        return;
    }
    log(LogCategory::APP, QStringLiteral("Show-window hotkey: no shortcuts portal (%1); the key is bound in the "
                                         "desktop's own settings")
                              .arg(reason));
    state_ = State::unavailable;
    sessionHandle_.clear();
    bound_.reset();
    trigger_.clear();
    bindingChanged.send();
}

}  // namespace plumloft

#include "global_hotkey_portal.moc"
