#pragma once

#include <QDBusConnection>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/hotkey/global_hotkey.h"

class QDBusMessage;

namespace plumloft {

// The hotkey through the desktop's global shortcuts portal (org.freedesktop.portal.GlobalShortcuts), which
// Wayland desktops offer in place of key grabs: the application asks for a shortcut with a preferred key, the
// desktop binds the key it chooses (often after asking the user) and reports what it bound, and tells the
// application when the shortcut is pressed or the user binds another key in its own settings.
//
// Everything is asynchronous: the first registration creates the portal session, and the desktop's answers
// arrive later through `bindingChanged`. Where no portal answers, `binding` turns to `boundByUser` and every
// registration answers `unavailable`: the user then binds `plumloft --show-window` in the desktop's
// configuration. Main thread.
class GlobalHotKeyPortal final : public GlobalHotKey {
public:
    static constexpr char kShortcutId[] = "show-window";

    // `bus` is asked for the session bus at the first registration, not before.
    explicit GlobalHotKeyPortal(std::function<QDBusConnection()> bus);
    ~GlobalHotKeyPortal() override;
    GlobalHotKeyPortal(const GlobalHotKeyPortal&) = delete;
    GlobalHotKeyPortal& operator=(const GlobalHotKeyPortal&) = delete;

    // False once the portal is known not to answer; true while it is still being asked.
    bool isAvailable() const override;
    // `ok` when the preference was handed to the desktop (or will be, once the session exists); the key the
    // desktop binds comes with `bindingChanged`.
    HotKeyStatus registerHotKey(HotKeyCombination combination) override;
    void unregisterHotKey() override;
    // The combination last asked for, once the desktop bound a key for it.
    std::optional<HotKeyCombination> registeredHotKey() const override;
    HotKeyBinding binding() const override;
    QString desktopTrigger() const override;

    // The combination in the portal's trigger notation ("SHIFT+ALT+s"): Command is the Super key (LOGO).
    static std::optional<QString> preferredTrigger(HotKeyCombination combination);

private:
    enum class State { idle, creatingSession, ready, unavailable };
    class Receiver;

    void createSession();
    void bind();
    // Calls `method` and waits on the loop for the Response of the request it returns.
    void callWithResponse(const QString& method, QList<QVariant> arguments, const QString& handleToken,
                          std::function<void(uint response, const QVariantMap& results)> onResponse);
    void onResponse(const QDBusMessage& message);
    void onActivated(const QDBusMessage& message);
    void onShortcutsChanged(const QDBusMessage& message);
    // The shortcuts the desktop reports: the answer to the binding of `answerTo`, or a change it made since.
    void takeShortcuts(const QVariant& shortcuts, std::optional<HotKeyCombination> answerTo = std::nullopt);
    void becomeUnavailable(const QString& reason);
    QString requestPath(const QString& token) const;

    std::function<QDBusConnection()> connect_;
    QDBusConnection bus_{QString()};
    std::unique_ptr<Receiver> receiver_;
    State state_ = State::idle;
    QString sessionHandle_;
    std::optional<HotKeyCombination> wanted_;
    std::optional<HotKeyCombination> bound_;
    QString trigger_;
    bool bindPending_ = false;
    // The desktop answered a binding of this session.
    bool answered_ = false;
    int nextToken_ = 0;
    struct PendingRequest {
        QString path;
        std::function<void(uint, const QVariantMap&)> onResponse;
    };
    std::vector<PendingRequest> pending_;
};

}  // namespace plumloft
