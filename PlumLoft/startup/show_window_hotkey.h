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
    ShowWindowHotKey(GlobalHotKey& hotKey, Defaults& shared, const RizovOdurivGlobalSettings& settings,
                     std::function<void()> openSettings);
    ~ShowWindowHotKey();
    ShowWindowHotKey(const ShowWindowHotKey&) = delete;
    ShowWindowHotKey& operator=(const ShowWindowHotKey&) = delete;

    void installHotKeyHandler();
    // False (and logged) when the system refused the combination; the previous one then stays registered.
    bool registerShowWindowHotKey(uint32_t keyCode, uint32_t modifiers);

private:
    GlobalHotKey& hotKey_;
    Defaults& shared_;
    const RizovOdurivGlobalSettings& settings_;
    std::function<void()> openSettings_;
    Subscription pressed_;
    bool installed_ = false;
};

// The shortcut recorder's behaviour: idle (showing the stored combination) or recording, the checks a
// recorded combination must pass, and the save. The settings page shows it. Main thread.
class ShortcutRecorder final : public ObservableObject {
public:
    static constexpr uint32_t kEscapeKeyCode = 53;

    explicit ShortcutRecorder(RizovOdurivGlobalSettings& settings);

    Published<bool> isRecording{this, false};
    Published<std::optional<QString>> validationMessage{this};

    // "Press shortcut…" while recording, else the stored combination (⌥⇧S).
    QString label() const;
    void startRecording();
    void stopRecording();
    // A key pressed while recording: its key code and modifier mask (Command 256, Shift 512, Option 2048,
    // Control 4096).
    void handleRecordedKey(uint32_t keyCode, uint32_t modifiers);

private:
    RizovOdurivGlobalSettings& settings_;
};

}  // namespace plumloft
