#include "PlumLoft/ui-kit/shortcut_recorder.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/ui-kit/shortcut_formatter.h"
#include "platform/hotkey/key_code_table.h"
#include "viewkit/events.h"

namespace plumloft {

namespace {

constexpr uint32_t kCommandMask = 256, kShiftMask = 512, kOptionMask = 2048, kControlMask = 4096;

// Key symbols of the keys the views name.
std::optional<uint32_t> keysymOfSpecialKey(viewkit::Key key) {
    using viewkit::Key;
    switch (key) {
    case Key::Return:
        return 0xFF0D;
    case Key::Escape:
        return 0xFF1B;
    case Key::Tab:
        return 0xFF09;
    case Key::Backspace:
        return 0xFF08;
    case Key::Delete:
        return 0xFFFF;
    case Key::Space:
        return 0x20;
    case Key::Left:
        return 0xFF51;
    case Key::Up:
        return 0xFF52;
    case Key::Right:
        return 0xFF53;
    case Key::Down:
        return 0xFF54;
    case Key::Home:
        return 0xFF50;
    case Key::End:
        return 0xFF57;
    case Key::PageUp:
        return 0xFF55;
    case Key::PageDown:
        return 0xFF56;
    case Key::Clear:
        return 0xFF0B;
    case Key::F1:
    case Key::F2:
    case Key::F3:
    case Key::F4:
    case Key::F5:
    case Key::F6:
    case Key::F7:
    case Key::F8:
    case Key::F9:
    case Key::F10:
    case Key::F11:
    case Key::F12:
        return 0xFFBE + (int(key) - int(Key::F1));
    case Key::Character:
        break;
    }
    return std::nullopt;
}

// Key symbols of the keypad's characters and its Enter; none for other keys.
std::optional<uint32_t> keypadKeysym(const viewkit::KeyPress& press) {
    if (press.key == viewkit::Key::Return) {
        return 0xFF8D;
    }
    if (press.key != viewkit::Key::Character || press.text.size() != 1) {
        return std::nullopt;
    }
    const QChar c = press.text.front();
    if (c.isDigit()) {
        return 0xFFB0 + uint32_t(c.digitValue());
    }
    switch (c.unicode()) {
    case '.':
    case ',':  // the keypad's decimal key in many layouts
        return 0xFFAE;
    case '*':
        return 0xFFAA;
    case '+':
        return 0xFFAB;
    case '/':
        return 0xFFAF;
    case '-':
        return 0xFFAD;
    case '=':
        return 0xFFBD;
    default:
        return std::nullopt;
    }
}

// The unshifted character of a US key for what Shift made of it ("!" is the 1 key).
QChar unshifted(QChar c) {
    static const QString shifted = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
    static const QString plain = QStringLiteral("`1234567890-=[]\\;',./");
    const qsizetype index = shifted.indexOf(c);
    return index >= 0 ? plain.at(index) : c.toLower();
}

std::optional<uint32_t> keysymOf(const viewkit::KeyPress& press) {
    if (press.keypad) {
        if (auto keysym = keypadKeysym(press)) {
            return keysym;
        }
    }
    if (press.key == viewkit::Key::Character) {
        if (press.text.isEmpty()) {
            return std::nullopt;
        }
        return unshifted(press.text.front()).unicode();
    }
    return keysymOfSpecialKey(press.key);
}

// Why the system did not take a combination, in the user's words.
QString refusalMessage(const QString& combination, std::optional<HotKeyStatus> status) {
    switch (status.value_or(HotKeyStatus::refused)) {
    case HotKeyStatus::alreadyTaken:
        return combination + QStringLiteral(" is already used by another app. Choose another.");
    case HotKeyStatus::keyNotOnKeyboard:
        return combination + QStringLiteral(" has no key on this keyboard layout. Choose another.");
    case HotKeyStatus::invalidCombination:
        return combination + QStringLiteral(" can't be used as a shortcut. Choose another.");
    case HotKeyStatus::unavailable:
        return QStringLiteral("This desktop doesn't let apps set shortcuts, so ") + combination + QStringLiteral(" was not set.");
    case HotKeyStatus::ok:
    case HotKeyStatus::refused:
        break;
    }
    return combination + QStringLiteral(" was refused by the desktop. Choose another.");
}

}  // namespace

ShortcutRecorder::ShortcutRecorder(RizovOdurivGlobalSettings& settings) : settings_(settings) {}

QString ShortcutRecorder::label() const {
    if (*isRecording) {
        return QStringLiteral("Press shortcut\u2026");
    }
    const ShowWindowKeyState& state = *settings_.showWindowKeyState;
    if (state.binding == HotKeyBinding::chosenByDesktop) {
        if (const std::optional<QString> bound = boundKeyText(state)) {
            return *bound;
        }
    }
    // The recorder offers the stored combination to record over, bound or not.
    return ShortcutFormatter::displayString(*settings_.showWindowShortcutKeyCode, *settings_.showWindowShortcutModifiers);
}

std::optional<QString> ShortcutRecorder::boundKeyText(const ShowWindowKeyState& state,
                                                      QString (*format)(uint32_t keyCode, uint32_t modifiers)) {
    switch (state.binding) {
    case HotKeyBinding::grabbed:
    case HotKeyBinding::grabbedByShellExtension:
        if (state.registered) {
            return (format ? format : ShortcutFormatter::displayString)(state.registered->keyCode, state.registered->modifiers);
        }
        return std::nullopt;
    case HotKeyBinding::chosenByDesktop:
        if (!state.desktopTrigger.isEmpty()) {
            return state.desktopTrigger;
        }
        return std::nullopt;
    case HotKeyBinding::boundByUser:
        return std::nullopt;
    }
    return std::nullopt;
}

QString ShortcutRecorder::rowDescription(const RizovOdurivGlobalSettings& settings) {
    const QString opens = QStringLiteral("Opens the PlumLoft window instantly with a keyboard shortcut.");
    switch (settings.showWindowKeyState->binding) {
    case HotKeyBinding::grabbed:
        break;
    case HotKeyBinding::grabbedByShellExtension:
        return opens + QStringLiteral(" It works through PlumLoft's GNOME Shell extension. Click to record a new shortcut.");
    case HotKeyBinding::chosenByDesktop:
        return opens + QStringLiteral(" The desktop has the final say on the key: click to ask it for another.");
    case HotKeyBinding::boundByUser:
        return opens;
    }
    return opens + QStringLiteral(" Click to record a new shortcut.");
}

std::optional<QString> ShortcutRecorder::commandBindingInstructions() const {
    const ShowWindowKeyState& state = *settings_.showWindowKeyState;
    if (state.binding != HotKeyBinding::boundByUser) {
        return std::nullopt;
    }
    return commandBindingInstructions(state.desktop, *settings_.showWindowShortcutKeyCode, *settings_.showWindowShortcutModifiers,
                                      state.showWindowCommand);
}

QString ShortcutRecorder::commandBindingInstructions(const QString& desktop, uint32_t keyCode, uint32_t modifiers,
                                                     const QString& command) {
    const QString intro = QStringLiteral("This desktop doesn't let apps set shortcuts. ");
    const std::optional<std::string> key = keysymNameForKeyCode(keyCode);
    const QStringList desktops = desktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    const auto names = [modifiers](const char* control, const char* alt, const char* shift, const char* super) {
        QStringList parts;
        for (const auto& [mask, name] : {std::pair{kControlMask, control}, std::pair{kOptionMask, alt},
                                         std::pair{kShiftMask, shift}, std::pair{kCommandMask, super}}) {
            if (modifiers & mask) {
                parts << QString::fromLatin1(name);
            }
        }
        return parts;
    };
    if (key && desktops.contains(QLatin1String("sway"), Qt::CaseInsensitive)) {
        const QStringList parts = names("Ctrl", "Mod1", "Shift", "Mod4") << QString::fromStdString(*key);
        return intro + QStringLiteral("Add this line to your sway config, then reload it:\nbindsym %1 exec %2")
                           .arg(parts.join(QLatin1Char('+')), command);
    }
    if (key && desktops.contains(QLatin1String("Hyprland"), Qt::CaseInsensitive)) {
        return intro +
               QStringLiteral("Add this line to your Hyprland config:\nbind = %1, %2, exec, %3")
                   .arg(names("CTRL", "ALT", "SHIFT", "SUPER").join(QLatin1Char(' ')), QString::fromStdString(*key), command);
    }
    return intro + QStringLiteral("In its keyboard settings, add a custom shortcut that runs:\n%1").arg(command);
}

void ShortcutRecorder::startRecording() {
    if (*isRecording) {
        return;
    }
    isRecording.set(true);
    validationMessage.set(std::nullopt);
}

void ShortcutRecorder::stopRecording() {
    if (*isRecording) {
        isRecording.set(false);
    }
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
        validationMessage.set(ShortcutFormatter::missingModifierMessage());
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
        // The settings went back to the combination still in force; the user may try another, and is told why
        // this one was not taken.
        validationMessage.set(
            refusalMessage(ShortcutFormatter::displayString(keyCode, modifiers), settings_.showWindowKeyState->lastFailure));
        return;
    }
    stopRecording();
}

std::optional<RecordedKey> ShortcutRecorder::recordedKey(const viewkit::KeyPress& press) {
    const std::optional<uint32_t> keysym = keysymOf(press);
    const std::optional<uint32_t> keyCode = keysym ? keyCodeForKeysym(*keysym) : std::nullopt;
    if (!keyCode) {
        return std::nullopt;
    }
    // The views call the Ctrl key "command" (it runs their shortcuts) and the Super key "control"; the stored
    // combination names the keys the hotkey grabs: Control is Ctrl, Command is Super.
    uint32_t mask = 0;
    if (press.modifiers & viewkit::modifiers::command) {
        mask |= kControlMask;
    }
    if (press.modifiers & viewkit::modifiers::shift) {
        mask |= kShiftMask;
    }
    if (press.modifiers & viewkit::modifiers::option) {
        mask |= kOptionMask;
    }
    if (press.modifiers & viewkit::modifiers::control) {
        mask |= kCommandMask;
    }
    return RecordedKey{*keyCode, mask};
}

}  // namespace plumloft
