#include "PlumLoft/ui-kit/shortcut_recorder_view.h"

#include "PlumLoft/ui-kit/app_config.h"
#include "viewkit/control_tint.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ShortcutRecorderStyle {
    double spacing = 4;
    double width = 120;
    double buttonMinWidth = 100;
    double buttonHeight = 26;
    double horizontalPadding = 5;
    double cornerRadius = 6;
    double outline = 1;
    double messageSize = 11;
    // Room for a configuration line where the user binds the key.
    double instructionsWidth = 340;
};

const ShortcutRecorderStyle& shortcutRecorderStyle() {
    static const ShortcutRecorderStyle s;
    return s;
}

}  // namespace

ShortcutRecorderView::ShortcutRecorderView(std::shared_ptr<ShortcutRecorder> recorder) : recorder_(this, std::move(recorder)) {}

View ShortcutRecorderView::body() {
    const ShortcutRecorderStyle& s = shortcutRecorderStyle();
    const AppConfig& theme = *theme_;
    const std::shared_ptr<ShortcutRecorder> recorder = recorder_.get();
    const bool recording = *recorder->isRecording;
    if (const std::optional<QString> instructions = recorder->commandBindingInstructions()) {
        // Nothing to record here: the user binds the key in the desktop's configuration. The line to copy stands
        // apart, in a fixed-width face and unbroken, so that what is selected is what the configuration takes.
        const qsizetype lineBreak = instructions->indexOf(QLatin1Char('\n'));
        Views parts;
        parts.push_back(Text(instructions->left(lineBreak))
                            .font(Font::system(s.messageSize))
                            .foregroundStyle(*theme.mainThemeDarkForegroundColor)
                            .multilineTextAlignment(TextAlignment::Trailing)
                            .fixedSize(false, true));
        if (lineBreak >= 0) {
            parts.push_back(Text(instructions->mid(lineBreak + 1))
                                .font(Font::system(s.messageSize, Font::Weight::Regular, Font::Design::Monospaced))
                                .foregroundStyle(*theme.mainThemeDarkForegroundColor)
                                .fixedSize(true, true));
        }
        return VStack(HorizontalAlignment::trailing(), s.spacing, std::move(parts))
            .textSelection()
            .frame({.width = s.instructionsWidth, .alignment = Alignment::trailing()})
            .accessibilityElement(AccessibilityChildBehavior::Combine)
            .accessibilityLabel(*instructions)
            .accessibilityIdentifier(QString::fromLatin1(shortcutrecorderids::instructions));
    }

    View label = Text(recorder->label())
                     .font(theme.regularMediumFont)
                     .foregroundStyle(*theme.mainThemeDarkForegroundColor)
                     .frame({.minWidth = s.buttonMinWidth})
                     .padding(edges::horizontal, s.horizontalPadding)
                     .frame({.height = s.buttonHeight})
                     .background(RoundedRectangle(s.cornerRadius)
                                     .strokeBorder(recording ? environment().get<ControlTintKey>() : *theme.grayColor, s.outline))
                     .contentShape(RoundedRectangle(s.cornerRadius));
    Views rows;
    rows.push_back(Button(std::move(label),
                          [this, recorder] {
                              recorder->startRecording();
                              // Key presses reach the recorder through the focused button.
                              focused_ = true;
                          })
                       .buttonStyle(buttonstyles::plain())
                       .focusable()
                       .focused(focused_)
                       .onKeyPress([recorder](const KeyPress& press) {
                           if (!*recorder->isRecording) {
                               return false;
                           }
                           // While recording every key is the recorder's, also one it cannot store.
                           if (const auto key = ShortcutRecorder::recordedKey(press)) {
                               recorder->handleRecordedKey(key->keyCode, key->modifiers);
                           }
                           return true;
                       })
                       .accessibilityIdentifier(QString::fromLatin1(shortcutrecorderids::button)));
    if (const std::optional<QString>& message = *recorder->validationMessage) {
        rows.push_back(Text(*message)
                           .font(Font::system(s.messageSize))
                           .foregroundStyle(Color::red())
                           .multilineTextAlignment(TextAlignment::Trailing)
                           .help(*message)
                           .accessibilityIdentifier(QString::fromLatin1(shortcutrecorderids::message)));
    }
    return VStack(HorizontalAlignment::trailing(), s.spacing, std::move(rows))
        .frame({.width = s.width, .alignment = Alignment::trailing()})
        .onDisappear([recorder] { recorder->stopRecording(); })
        .onReceive(NotificationPublisher::named(QString::fromLatin1(kWindowDidResignKey)),
                   [recorder](const Notification&) { recorder->stopRecording(); });
}

std::vector<GalleryEntry> shortcutRecorderGalleryEntries(RizovOdurivGlobalSettings& settings, std::shared_ptr<AppConfig> theme) {
    const auto make = [&settings, theme](bool recording) {
        return [&settings, theme, recording] {
            auto recorder = std::make_shared<ShortcutRecorder>(settings);
            if (recording) {
                recorder->startRecording();
            }
            return Make<ShortcutRecorderView>(recorder)
                .environmentObject(theme)
                .padding(24)
                .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::topTrailing()})
                .background(View(*theme->mainThemeBackgroundColor));
        };
    };
    return {{QStringLiteral("Shortcut recorder: idle"), make(false)},
            {QStringLiteral("Shortcut recorder: recording"), make(true)}};
}

}  // namespace plumloft
