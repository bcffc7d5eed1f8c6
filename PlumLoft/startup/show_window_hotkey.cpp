#include "PlumLoft/startup/show_window_hotkey.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"
#include "platform/hotkey/global_hotkey.h"

namespace plumloft {

ShowWindowHotKey::ShowWindowHotKey(GlobalHotKey& hotKey, Defaults& shared, RizovOdurivGlobalSettings& settings,
                                   std::function<void()> openSettings, QString showWindowCommand)
    : hotKey_(hotKey),
      shared_(shared),
      settings_(settings),
      openSettings_(std::move(openSettings)),
      showWindowCommand_(std::move(showWindowCommand)),
      desktop_(qEnvironmentVariable("XDG_CURRENT_DESKTOP")) {}

ShowWindowHotKey::~ShowWindowHotKey() = default;

void ShowWindowHotKey::installHotKeyHandler() {
    if (!installed_) {
        installed_ = true;
        pressed_ = hotKey_.pressed.connect([this] {
            // Out of the key event's dispatch: the window opens on the next turn of the loop.
            const std::function<void()> open = openSettings_;
            if (open) {
                RunLoop::main().post(open);
            }
        });
        bindingChanged_ = hotKey_.bindingChanged.connect([this] { publishState(settings_.showWindowKeyState->lastFailure); });
    }
    const QString keyCodeKey = QString::fromLatin1(SettingsKeys::showWindowHotKeyKeyCode);
    if (!shared_.contains(keyCodeKey)) {
        shared_.setInteger(keyCodeKey, RizovOdurivGlobalSettings::kDefaultHotKeyKeyCode);
        shared_.setInteger(QString::fromLatin1(SettingsKeys::showWindowHotKeyModifiers),
                           RizovOdurivGlobalSettings::kDefaultHotKeyModifiers);
    }
    const auto [keyCode, modifiers] = settings_.storedShowWindowShortcut();
    registerShowWindowHotKey(keyCode, modifiers);
}

bool ShowWindowHotKey::registerShowWindowHotKey(uint32_t keyCode, uint32_t modifiers) {
    const HotKeyStatus status = hotKey_.registerHotKey({keyCode, modifiers});
    if (status != HotKeyStatus::ok) {
        log(LogCategory::APP, QStringLiteral("Failed to register show-window hotkey: %1").arg(hotKeyStatusNumber(status)));
        publishState(status);
        return false;
    }
    publishState(std::nullopt);
    return true;
}

void ShowWindowHotKey::publishState(std::optional<HotKeyStatus> failure) {
    ShowWindowKeyState state;
    state.binding = hotKey_.binding();
    state.desktopTrigger = hotKey_.desktopTrigger();
    state.lastFailure = failure;
    state.registered = hotKey_.registeredHotKey();
    state.desktop = desktop_;
    state.showWindowCommand = showWindowCommand_;
    if (state != *settings_.showWindowKeyState) {
        settings_.showWindowKeyState.set(std::move(state));
    }
}

}  // namespace plumloft
