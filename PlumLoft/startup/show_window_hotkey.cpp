#include "PlumLoft/startup/show_window_hotkey.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/startup/shortcut_formatter.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"
#include "platform/hotkey/global_hotkey.h"

namespace plumloft {

ShowWindowHotKey::ShowWindowHotKey(GlobalHotKey& hotKey, Defaults& shared, const RizovOdurivGlobalSettings& settings,
                                   std::function<void()> openSettings)
    : hotKey_(hotKey), shared_(shared), settings_(settings), openSettings_(std::move(openSettings)) {}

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
        return false;
    }
    return true;
}

ShortcutRecorder::ShortcutRecorder(RizovOdurivGlobalSettings& settings) : settings_(settings) {}

QString ShortcutRecorder::label() const {
    if (*isRecording) {
        return QStringLiteral("Press shortcut\u2026");
    }
    return ShortcutFormatter::displayString(*settings_.showWindowShortcutKeyCode, *settings_.showWindowShortcutModifiers);
}

void ShortcutRecorder::startRecording() {
    if (*isRecording) {
        return;
    }
    isRecording.set(true);
    validationMessage.set(std::nullopt);
}

void ShortcutRecorder::stopRecording() {
    isRecording.set(false);
}

void ShortcutRecorder::handleRecordedKey(uint32_t keyCode, uint32_t modifiers) {
    if (!*isRecording) {
        return;
    }
    if (keyCode == kEscapeKeyCode) {
        stopRecording();
        validationMessage.set(std::nullopt);
        return;
    }
    if (modifiers == 0) {
        validationMessage.set(QStringLiteral("Add \u2318, \u2325, \u2303 or \u21E7 to the shortcut."));
        return;
    }
    if (auto message = ShortcutFormatter::validationMessage(keyCode, modifiers)) {
        validationMessage.set(std::move(message));
        return;
    }
    validationMessage.set(std::nullopt);
    settings_.showWindowShortcutKeyCode.set(keyCode);
    settings_.showWindowShortcutModifiers.set(modifiers);
    if (!settings_.saveShowWindowShortcut()) {
        // The settings went back to the combination still in force; the user may try another.
        validationMessage.set(ShortcutFormatter::displayString(keyCode, modifiers) +
                              QStringLiteral(" could not be registered. It may be in use by another app. Choose another."));
        return;
    }
    stopRecording();
}

}  // namespace plumloft
