#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/hotkey/global_hotkey.h"

namespace plumloft {

class GnomeShellBridge;

// The show-window key on GNOME: through the desktop's shortcuts portal where GNOME offers one, else grabbed by
// GNOME Shell through PlumLoft's extension, which takes the combination it is given as a key grab does. Without
// either the user binds the key in the desktop's settings (the portal's `boundByUser`). Follows the extension as
// it comes and goes. Main thread.
class GlobalHotKeyGnome final : public GlobalHotKey {
public:
    GlobalHotKeyGnome(std::unique_ptr<GlobalHotKey> portal, GnomeShellBridge& bridge);
    ~GlobalHotKeyGnome() override;
    GlobalHotKeyGnome(const GlobalHotKeyGnome&) = delete;
    GlobalHotKeyGnome& operator=(const GlobalHotKeyGnome&) = delete;

    bool isAvailable() const override;
    HotKeyStatus registerHotKey(HotKeyCombination combination) override;
    void unregisterHotKey() override;
    std::optional<HotKeyCombination> registeredHotKey() const override;
    HotKeyBinding binding() const override;
    QString desktopTrigger() const override;

    // The combination as a GTK accelerator, as the Shell grabs it ("<Control><Shift>s"); Command is Super.
    static std::optional<QString> accelerator(HotKeyCombination combination);

private:
    // Whether the extension is the way: the portal does not answer and the extension can grab keys.
    bool throughExtension() const;
    HotKeyStatus grab(HotKeyCombination combination);
    void follow();

    std::unique_ptr<GlobalHotKey> portal_;
    GnomeShellBridge& bridge_;
    std::optional<HotKeyCombination> wanted_;
    std::optional<HotKeyCombination> grabbed_;
    std::vector<Subscription> subscriptions_;
};

}  // namespace plumloft
