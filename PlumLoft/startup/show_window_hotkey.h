#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/foundation/published.h"

namespace plumloft {

class Defaults;
class GlobalHotKey;
class RizovOdurivGlobalSettings;

// The one system-wide shortcut, which opens the main window from any application. Installed once at launch
// with the stored combination (the default Option-Shift-S is stored when none is); a new combination is taken
// before the old one is let go, so a refused one leaves the old one working. Main thread.
class ShowWindowHotKey {
public:
    // `showWindowCommand` is the command a user binds where the desktop lets no application bind keys.
    ShowWindowHotKey(GlobalHotKey& hotKey, Defaults& shared, RizovOdurivGlobalSettings& settings,
                     std::function<void()> openSettings, QString showWindowCommand = QStringLiteral("plumloft --show-window"));
    ~ShowWindowHotKey();
    ShowWindowHotKey(const ShowWindowHotKey&) = delete;
    ShowWindowHotKey& operator=(const ShowWindowHotKey&) = delete;

    void installHotKeyHandler();
    // False (and logged) when the system refused the combination; the previous one then stays registered.
    bool registerShowWindowHotKey(uint32_t keyCode, uint32_t modifiers);

private:
    // Shows the settings what the desktop now says about the key.
    void publishState(std::optional<HotKeyStatus> failure);

    GlobalHotKey& hotKey_;
    Defaults& shared_;
    RizovOdurivGlobalSettings& settings_;
    std::function<void()> openSettings_;
    QString showWindowCommand_;
    QString desktop_;
    Subscription pressed_;
    Subscription bindingChanged_;
    bool installed_ = false;
};

}  // namespace plumloft
