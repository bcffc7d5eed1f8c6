#include "PlumLoft/settings-lock/system_passcode_prompt.h"

#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct PromptStyleTable {
    double closeSize = 32;
    double headerPadding = 16;
    double textSidePadding = 24;
    double subtitleTop = 4;
    double lineSpacing = 4;
    double dotSize = 13;
    double dotSpacing = 16;
    double dotsVertical = 30;
    double dotsRadius = 16;
    double dotsSide = 24;
    double dotsTop = 24;
    double errorTop = 8;
    double forgotTop = 16;
    double bottom = 24;
    double width = 400;
};

const PromptStyleTable& promptStyle() {
    static const PromptStyleTable s;
    return s;
}

// The theme's accent where a window put a theme in the environment, else the warning token.
Color passcodeErrorColor(const EnvironmentValues& environment) {
    if (const auto theme = environment.object<AppConfig>()) {
        return *theme->mainThemeAccentColor;
    }
    return DSColor::fgWarning();
}

}  // namespace

View SystemPromptHeader(const QString& title, const QString& subtitle, std::function<void()> onClose) {
    const auto& s = promptStyle();
    return VStack(HorizontalAlignment::center(), 0,
                  {HStack({Spacer(), PLCircleIconButton(DSIcon::close, QStringLiteral("Close"), s.closeSize, std::move(onClose))
                                         .keyboardShortcut(KeyboardShortcut::cancelAction())})
                       .padding(s.headerPadding),
                   Text(title)
                       .font(DSFont::medium20())
                       .foregroundStyle(DSColor::fgPrimary())
                       .multilineTextAlignment(TextAlignment::Center)
                       .fixedSize(false, true)
                       .padding(EdgeInsets{0, s.textSidePadding, 0, s.textSidePadding})
                       .accessibilityAddTraits(traits::header),
                   Text(subtitle)
                       .font(DSFont::regular16())
                       .foregroundStyle(DSColor::fgSecondary())
                       .multilineTextAlignment(TextAlignment::Center)
                       .lineSpacing(s.lineSpacing)
                       .monospacedDigit()
                       .fixedSize(false, true)
                       .padding(EdgeInsets{s.subtitleTop, s.textSidePadding, 0, s.textSidePadding})});
}

View SystemPasscodeDots(int count, double size, double spacing, std::optional<Color> tint) {
    Views dots;
    for (int index = 0; index < 4; ++index) {
        // The dot artwork is line art of the icon set: untinted dots take the primary text colour.
        const DSIcon icon = !tint && index < count ? DSIcon::customPasscodeDotFilled : DSIcon::customPasscodeDotEmpty;
        dots.push_back(DSIconView(icon, size).foregroundStyle(tint.value_or(DSColor::fgPrimary())));
    }
    return HStack(VerticalAlignment::center(), spacing, std::move(dots)).accessibilityHidden();
}

SystemPasscodePrompt::SystemPasscodePrompt(SystemPasscodePromptModel::Mode mode, bool offersForgotPasscode,
                                           SystemPasscodePromptModel::Handlers handlers, KivoMac* kivo)
    : model_(this, [=] { return std::make_shared<SystemPasscodePromptModel>(mode, offersForgotPasscode, handlers, kivo); }) {}

View SystemPasscodePrompt::body() {
    const auto& s = promptStyle();
    SystemPasscodePromptModel& model = *model_;
    // A new request from a click on the background puts the keyboard into the hidden field.
    if (*focusRequestsHonoured_ != *model.focusRequests) {
        const bool first = *focusRequestsHonoured_ < 0;
        *focusRequestsHonoured_ = *model.focusRequests;
        if (!first) {
            fieldFocused_ = true;
        }
    }
    const auto shared = model_.get();
    const int typed = static_cast<int>(model.entry->size());
    // Under the dots: what the passcode worker is doing with the entry, else the error, else an empty line.
    View statusLine = Text(model.error->value_or(QStringLiteral(" "))).foregroundStyle(passcodeErrorColor(environment()));
    if (*model.checking) {
        const bool saving = *model.step == SystemPasscodePromptModel::Step::confirm;
        statusLine =
            Text(saving ? QStringLiteral("Saving…") : QStringLiteral("Checking…")).foregroundStyle(DSColor::fgSecondary());
    }
    Views stack{SystemPromptHeader(QStringLiteral("Passcode"), model.stepTitle(), [shared] { shared->close(); }),
                SystemPasscodeDots(model.dotCount(), s.dotSize, s.dotSpacing)
                    .frame({.maxWidth = kInfinity})
                    .padding(EdgeInsets{s.dotsVertical, 0, s.dotsVertical, 0})
                    .background(RoundedRectangle(s.dotsRadius).fill(DSColor::bgSecondary()))
                    .padding(EdgeInsets{s.dotsTop, s.dotsSide, 0, s.dotsSide})
                    .accessibilityElement(AccessibilityChildBehavior::Ignore)
                    .accessibilityLabel(QStringLiteral("Passcode progress"))
                    .accessibilityValue(QString::number(typed) + QStringLiteral(" of 4 digits entered")),
                SecureField(QString(), Binding<QString>([shared] { return *shared->entry; },
                                                        [shared](QString text) { shared->setEntry(text); }))
                    .textFieldStyle(TextFieldStyle::Plain)
                    .focused(fieldFocused_)
                    .accessibilityLabel(QStringLiteral("Passcode"))
                    .accessibilityIdentifier(QStringLiteral("passcode.field"))
                    // Invisible but still able to hold the focus and take keystrokes.
                    .opacity(0.01)
                    .frame(1, 1)
                    .onAppear([this] { fieldFocused_ = true; }),
                statusLine.font(DSFont::medium14()).padding(EdgeInsets{s.errorTop, 0, 0, 0})};
    if (model.showsForgotPasscode()) {
        stack.push_back(
            handCursor(
                Button(Text(QStringLiteral("Forgot passcode?")).font(DSFont::medium14()).foregroundStyle(DSColor::fgAccent()),
                       [shared] { shared->forgotPasscode(); })
                    .buttonStyle(buttonstyles::plain()))
                .padding(EdgeInsets{s.forgotTop, 0, 0, 0}));
    }
    return VStack(HorizontalAlignment::center(), 0, std::move(stack))
        .padding(EdgeInsets{0, 0, s.bottom, 0})
        .frame({.width = s.width})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea())
        .contentShape(Rectangle())
        .onTapGesture([shared] { shared->requestFocus(); })
        .alert(QStringLiteral("Erase all settings?"),
               Binding<bool>([shared] { return *shared->confirmsErase; },
                             [shared](bool shown) {
                                 if (!shown) {
                                     shared->dismissEraseConfirmation();
                                 }
                             }),
               {AlertButton::cancel(QStringLiteral("Cancel"), [shared] { shared->dismissEraseConfirmation(); }),
                AlertButton::destructive(QStringLiteral("Erase all settings"), [shared] { shared->confirmErase(); })},
               model.eraseConfirmationMessage());
}

}  // namespace plumloft
