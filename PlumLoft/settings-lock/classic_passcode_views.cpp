#include "PlumLoft/settings-lock/classic_passcode_views.h"

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/classic_setting_rows.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ClassicPasscodeStyle {
    double inset = 16;
    double promptWidth = 320;
    double cornerRadius = 10;
    double shadowOpacity = 0.33;
    double shadowRadius = 10;
    double focusDelay = 0.1;
    double changeWidth = 120;
    double changeHeight = 35;
    double changeRadius = 32;
    double buttonHeight = 28;
};

const ClassicPasscodeStyle& classicStyle() {
    static const ClassicPasscodeStyle s;
    return s;
}

// The layout both prompts share; `field` is the secure field, already bound and focused. While the passcode
// worker has the entry, `busy` says what it does and the prompt cannot be submitted again.
View classicPrompt(const AppConfig& theme, const QString& heading, View field, bool showsError, const QString& error,
                   const QString& leftTitle, std::function<void()> onLeft, std::function<void()> onSubmit,
                   const std::optional<QString>& busy) {
    const bool checking = busy.has_value();
    const ClassicPasscodeStyle& s = classicStyle();
    Views stack{Text(heading).font(theme.regularMediumFont).foregroundColor(*theme.mainThemeDarkForegroundColor).padding(s.inset),
                std::move(field)};
    if (checking) {
        stack.push_back(Text(*busy).font(theme.regularSmallFont).foregroundColor(*theme.mainThemeDarkForegroundColor));
    } else if (showsError) {
        stack.push_back(Text(error).font(theme.regularSmallFont).foregroundColor(*theme.mainThemeNegativeActionForegroundColor));
    }
    // The two buttons in the theme's colours rather than the platform's grey bezels; Submit, the default button,
    // in the accent.
    const auto button = [&theme, &s](const QString& title, const Color& capsule, std::function<void()> action) {
        return handCursor(Button(Text(title).lineLimit(1).fixedSize(), std::move(action))
                              .buttonStyle(PLPillButtonStyle(*theme.mainThemeDarkForegroundColor, capsule, s.buttonHeight)));
    };
    stack.push_back(HStack({button(leftTitle, *theme.darkGrayColor, std::move(onLeft)).padding(s.inset), Spacer(),
                            button(QStringLiteral("Submit"), *theme.mainThemeForegroundColor, std::move(onSubmit))
                                .keyboardShortcut(KeyboardShortcut::defaultAction())
                                .disabled(checking)
                                .padding(s.inset)}));
    return VStack(HorizontalAlignment::center(), std::nullopt, std::move(stack))
        .frame({.width = s.promptWidth})
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .background(View(*theme.mainThemeBackgroundColor).ignoresSafeArea())
        .clipShape(RoundedRectangle(s.cornerRadius))
        .shadow(Color::black().opacity(s.shadowOpacity), s.shadowRadius)
        .colorScheme(ColorScheme::Dark);
}

View classicField(const AppConfig& theme, const QString& placeholder, Binding<QString> text, FocusState<bool>& focus,
                  std::function<void()> onSubmit) {
    const ClassicPasscodeStyle& s = classicStyle();
    return SecureField(placeholder, std::move(text))
        .font(theme.regularMediumFont)
        .foregroundColor(*theme.mainThemeDarkForegroundColor)
        .textFieldStyle(TextFieldStyle::RoundedBorder)
        .colorScheme(ColorScheme::Dark)
        .padding(s.inset)
        .focused(focus)
        .onSubmit(std::move(onSubmit))
        .accessibilityIdentifier(QStringLiteral("classicPasscode.field"))
        .task([&focus, delay = s.focusDelay](TaskContext& context) { context.sleep(delay, [&focus] { focus = true; }); });
}

// The field never holds more than four characters.
Binding<QString> fourCharacters(State<QString>& passcode) {
    const Binding<QString> raw = passcode.binding();
    return Binding<QString>([raw] { return raw.get(); },
                            [raw](QString text) { raw.set(ClassicPasscodePrompt::trimmedEntry(text)); });
}

}  // namespace

// --- PasscodeSettingView ---

PasscodeSettingView::PasscodeSettingView()
    : model_(this, [this] { return std::make_shared<PasscodeSettingModel>(*settings_); }) {}

View PasscodeSettingView::body() {
    const ClassicPasscodeStyle& s = classicStyle();
    const AppConfig& theme = *theme_;
    const std::shared_ptr<PasscodeSettingModel> model = model_.get();
    const std::shared_ptr<RizovOdurivGlobalSettings> settings = settings_.get();
    Views rows{ExpandableSettingTopView(
        QStringLiteral("Lock Settings Passcode:"),
        QStringLiteral("After setting a passcode, you will require to enter it each time you open the settings."),
        SettingToggleView(Binding<bool>([settings] { return *settings->passcodeSettingEnabled; },
                                        [model](bool on) { model->setSwitch(on); })))};
    if (model->showsChangeButton()) {
        const View label = Text(QStringLiteral("Change Passcode"))
                               .font(theme.regularMediumFont)
                               .foregroundColor(*theme.mainThemeBackgroundColor)
                               .frame(s.changeWidth, s.changeHeight)
                               .background(RoundedRectangle(s.changeRadius).fill(*theme.grayColor))
                               .contentShape(Rectangle());
        rows.push_back(HStack(
            {Spacer(),
             brandedFocusRing(handCursor(Button(label, [model] { model->changePasscode(); }).buttonStyle(buttonstyles::plain())),
                              s.changeRadius, 1)}));
    }
    return VStack(std::move(rows))
        .sheet(Binding<bool>([model] { return *model->showPasscodePrompt; },
                             [model](bool shown) {
                                 if (!shown && *model->showPasscodePrompt) {
                                     model->currentPasscodeClosed();
                                 }
                             }),
               [model] {
                   return Make<PasscodePromptView>(
                       QStringLiteral("Enter Current Passcode"), [model] { model->currentPasscodeAccepted(); },
                       [model] { model->currentPasscodeClosed(); });
               })
        .sheet(Binding<bool>([model] { return *model->showNewPasscodePrompt; },
                             [model](bool shown) {
                                 if (!shown && *model->showNewPasscodePrompt) {
                                     model->newPasscodeClosed();
                                 }
                             }),
               [model] {
                   return Make<NewPasscodePromptView>([model](const QString& passcode) { model->newPasscodeAccepted(passcode); },
                                                      [model] { model->newPasscodeClosed(); }, *model->storingPasscode,
                                                      *model->storeFailed);
               });
}

// --- PasscodePromptView ---

PasscodePromptView::PasscodePromptView(QString title, std::function<void()> onSubmit, std::function<void()> onClose)
    : title_(std::move(title)), onSubmit_(std::move(onSubmit)), onClose_(std::move(onClose)) {}

void PasscodePromptView::submit() {
    if (*checking_) {
        return;
    }
    ClassicPasscodePrompt::logSubmit();
    checking_ = true;
    settings_->verifyPasscodeLater(*passcode_, liveness_->guard([this](bool matches) {
        checking_ = false;
        if (matches) {
            onSubmit_();
        } else {
            showError_ = true;
        }
    }));
}

View PasscodePromptView::body() {
    const AppConfig& theme = *theme_;
    return classicPrompt(
        theme, title_,
        classicField(theme, QStringLiteral("Enter Passcode"), fourCharacters(passcode_), fieldFocused_, [this] { submit(); }),
        *showError_, QString::fromLatin1(ClassicPasscodePrompt::kCurrentPasscodeError), QStringLiteral("Cancel"), onClose_,
        [this] { submit(); }, *checking_ ? std::optional<QString>(QStringLiteral("Checking…")) : std::nullopt);
}

// --- NewPasscodePromptView ---

NewPasscodePromptView::NewPasscodePromptView(std::function<void(const QString&)> onSuccess, std::function<void()> onClose,
                                             bool saving, bool storeFailed)
    : onSuccess_(std::move(onSuccess)), onClose_(std::move(onClose)), saving_(saving), storeFailed_(storeFailed) {}

void NewPasscodePromptView::submit() {
    if (saving_) {
        return;
    }
    ClassicPasscodePrompt::logSubmit();
    if (const std::optional<QString> passcode = ClassicPasscodePrompt::acceptedNewPasscode(*passcode_)) {
        showError_ = false;
        onSuccess_(*passcode);
    } else {
        showError_ = true;
    }
}

View NewPasscodePromptView::body() {
    const AppConfig& theme = *theme_;
    return classicPrompt(
        theme, QStringLiteral("Enter New Passcode"),
        classicField(theme, QStringLiteral("Enter New Passcode"), fourCharacters(passcode_), fieldFocused_, [this] { submit(); }),
        *showError_ || storeFailed_,
        QString::fromLatin1(*showError_ ? ClassicPasscodePrompt::kNewPasscodeError : ClassicPasscodePrompt::kStoreFailedError),
        QStringLiteral("Close"), onClose_, [this] { submit(); },
        saving_ ? std::optional<QString>(QStringLiteral("Saving…")) : std::nullopt);
}

}  // namespace plumloft
