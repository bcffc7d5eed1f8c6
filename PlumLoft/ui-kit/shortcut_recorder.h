#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "platform/foundation/published.h"

namespace plumloft {

class RizovOdurivGlobalSettings;
struct ShowWindowKeyState;

namespace viewkit {
struct KeyPress;
}

// Posted on the default notification centre when one of the application's windows stops being the key window;
// a recorder that is recording stops then.
inline constexpr char kWindowDidResignKey[] = "windowDidResignKey";

// A recorded key as stored: its key code by key position and the modifier mask (Command 256, Shift 512,
// Option 2048, Control 4096).
struct RecordedKey {
    uint32_t keyCode = 0;
    uint32_t modifiers = 0;
    bool operator==(const RecordedKey&) const = default;
};

// The shortcut recorder's behaviour: idle (showing the stored combination) or recording, the checks a
// recorded combination must pass, and the save, which registers the new combination before storing it. The
// settings page shows it with ShortcutRecorderView. Main thread.
class ShortcutRecorder final : public ObservableObject {
public:
    static constexpr uint32_t kEscapeKeyCode = 53;

    explicit ShortcutRecorder(RizovOdurivGlobalSettings& settings);

    Published<bool> isRecording{this, false};
    Published<std::optional<QString>> validationMessage{this};

    // "Press shortcut…" while recording, else the key in force: the one the desktop reports having bound where
    // it chooses, otherwise the stored combination (Alt+Shift+S).
    QString label() const;
    // The key that opens the window as the desktop really binds it now, for the places that name it beside
    // "Open PlumLoft": absent where the user binds it in the desktop's settings, where the grab was refused,
    // and while the desktop has not said which key it bound. A combination the application holds is written by
    // `format`; a key the desktop chose, as the desktop describes it.
    static std::optional<QString> boundKeyText(const ShowWindowKeyState& state,
                                               QString (*format)(uint32_t keyCode, uint32_t modifiers) = nullptr);
    // The settings row's description of the shortcut, as this desktop binds it.
    static QString rowDescription(const RizovOdurivGlobalSettings& settings);
    // Where the desktop lets no application bind keys: how to bind one to the command that opens the window, in
    // place of the recorder. Absent where the recorder works.
    std::optional<QString> commandBindingInstructions() const;
    // The instructions for `desktop` ($XDG_CURRENT_DESKTOP), written with the stored combination where the
    // desktop's configuration takes a line for it.
    static QString commandBindingInstructions(const QString& desktop, uint32_t keyCode, uint32_t modifiers,
                                              const QString& command);
    void startRecording();
    void stopRecording();
    // A key pressed while recording.
    void handleRecordedKey(uint32_t keyCode, uint32_t modifiers);

    // The stored form of a key press as the views report it: the key's position on a US layout (shifted
    // symbols count as their key) and the modifier mask. Absent for a key without a stored code.
    static std::optional<RecordedKey> recordedKey(const viewkit::KeyPress& press);

private:
    RizovOdurivGlobalSettings& settings_;
};

}  // namespace plumloft
