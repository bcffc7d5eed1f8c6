#include "PlumLoft/account-ui/sign_in_panel_view.h"

#include <QGuiApplication>

#include "PlumLoft/cloud/account_session.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

// The panel's and the row's measures; fonts and colours come from the theme of the older screens.
struct SignInStyle {
    double width = 340;
    double padding = 28;
    double spacing = 16;
    double buttonSpacing = 10;
    double buttonsTop = 4;
    double cancelTop = 2;
    double symbolWidth = 16;
    EdgeInsets buttonPadding{10, 14, 10, 14};
    double buttonRadius = 10;
    double focusIntensity = 1;
    double lineSpacing = 2;
};

const SignInStyle& signInStyle() {
    static const SignInStyle shared;
    return shared;
}

// Why no sign-in is offered, where a sign-in button would be.
View unavailableNote(const AppConfig& theme, const QString& reason, TextAlignment alignment) {
    return Text(reason)
        .font(theme.regularSmallFont)
        .foregroundColor(*theme.grayColor)
        .multilineTextAlignment(alignment)
        .fixedSize(false, true)
        .accessibilityIdentifier(QStringLiteral("signInUnavailable"));
}

bool anyWindowHasFocus() {
    return QGuiApplication::focusWindow() != nullptr;
}

}  // namespace

std::shared_ptr<AccountSession> sharedAccountSession() {
    // An aliasing pointer that owns nothing: the session lives for the whole process.
    return std::shared_ptr<AccountSession>(std::shared_ptr<void>(), &AccountSession::shared());
}

SignInPanelView::SignInPanelView(std::shared_ptr<AccountSession> session, std::function<void(bool)> onDone,
                                 std::function<bool()> hasKeyWindow)
    : session_(this, std::move(session)),
      onDone_(std::move(onDone)),
      hasKeyWindow_(hasKeyWindow ? std::move(hasKeyWindow) : anyWindowHasFocus) {}

View SignInPanelView::signInButton(const QString& title, const QString& symbol, std::function<void()> action) const {
    const auto& s = signInStyle();
    const AppConfig& theme = themeOf(environment());
    const View label = HStack({View(Image::system(symbol)).frame(FrameOptions{.width = s.symbolWidth}),
                               Text(title).font(theme.mediumBoldFont).lineLimit(1).fixedSize(), Spacer()})
                           .padding(s.buttonPadding)
                           .frame({.maxWidth = kInfinity})
                           .background(View(RoundedRectangle(s.buttonRadius)).foregroundColor(*theme.lightBackgroundColor))
                           .foregroundColor(*theme.mainThemeDarkForegroundColor)
                           .contentShape(RoundedRectangle(s.buttonRadius));
    return brandedFocusRing(handCursor(Button(label, std::move(action)).buttonStyle(buttonstyles::plain())), s.buttonRadius,
                            s.focusIntensity)
        .disabled(*session_->isWorking);
}

View SignInPanelView::body() {
    const auto& s = signInStyle();
    const AppConfig& theme = themeOf(environment());
    AccountSession& session = *session_;
    const auto wrapped = [](const QString& text, const Font& font, const Color& colour) {
        return Text(text).font(font).foregroundColor(colour).multilineTextAlignment(TextAlignment::Center).fixedSize(false, true);
    };
    Views items{Text(QStringLiteral("Sign in to use Kivo"))
                    .font(theme.boldSuperLargeFont)
                    .foregroundColor(*theme.mainThemeDarkForegroundColor),
                wrapped(QStringLiteral("Connect with friends and manage your digital wellness together"), theme.regularMediumFont,
                        *theme.grayColor)};
    Views buttons;
    if (session.offersAppleSignIn()) {
        buttons.push_back(signInButton(QStringLiteral("Sign in with Apple"), QStringLiteral("apple.logo"), [this] {
            session_->errorMessage.set(std::nullopt);
            session_->signInWithApple();
        }));
    }
    if (session.offersGoogleSignIn()) {
        buttons.push_back(signInButton(QStringLiteral("Sign in with Google"), QStringLiteral("globe"), [this] {
            if (hasKeyWindow_()) {
                session_->signInWithGoogle();
            }
        }));
    }
    if (const auto unavailable = session.signInUnavailableReason()) {
        // Nothing to press that could not work: the reason instead of the buttons.
        items.push_back(unavailableNote(theme, *unavailable, TextAlignment::Center));
    } else {
        items.push_back(
            VStack(HorizontalAlignment::center(), s.buttonSpacing, std::move(buttons)).padding(edges::top, s.buttonsTop));
    }
    if (*session.isWorking) {
        items.push_back(ProgressView().progressViewStyle(ProgressViewStyle::Circular).controlSize(ControlSize::Small));
    }
    if (*session.isWaitingForBrowser) {
        items.push_back(
            wrapped(QStringLiteral("Continue in your browser to finish signing in."), theme.regularSmallFont, *theme.grayColor));
    }
    if (const std::optional<QString>& failure = *session.errorMessage) {
        items.push_back(wrapped(*failure, theme.regularSmallFont, *theme.mainThemeNegativeActionForegroundColor));
    }
    items.push_back(
        handCursor(Button(Text(QStringLiteral("Cancel")).font(theme.regularMediumFont).foregroundColor(*theme.grayColor),
                          [this] {
                              session_->cancelSignIn();
                              onDone_(false);
                          })
                       .buttonStyle(buttonstyles::plain()))
            .padding(edges::top, s.cancelTop));
    return VStack(HorizontalAlignment::center(), s.spacing, std::move(items))
        .padding(s.padding)
        .frame(FrameOptions{.width = s.width})
        .background(View(*theme.mainThemeBackgroundColor).ignoresSafeArea())
        .onReceive(NotificationPublisher::named(QStringLiteral("didSignIn")), [this](const Notification&) { onDone_(true); });
}

AccountStatusView::AccountStatusView(std::shared_ptr<AccountSession> session, std::function<void()> onSignedIn,
                                     std::function<bool()> hasKeyWindow)
    : session_(this, std::move(session)), onSignedIn_(std::move(onSignedIn)), hasKeyWindow_(std::move(hasKeyWindow)) {}

View AccountStatusView::body() {
    const AppConfig& theme = themeOf(environment());
    const AccountState& state = *session_->state;
    View row;
    if (state.isSignedIn()) {
        const AccountInfo& account = *state.account;
        Views lines{Text(account.displayName.isEmpty() ? QStringLiteral("Signed in") : account.displayName)
                        .font(theme.regularMediumFont)
                        .foregroundColor(*theme.mainThemeDarkForegroundColor)};
        if (!account.email.isEmpty()) {
            lines.push_back(Text(account.email).font(theme.regularSmallFont).foregroundColor(*theme.grayColor));
        }
        row = HStack(
            VerticalAlignment::center(), std::nullopt,
            {VStack(HorizontalAlignment::leading(), signInStyle().lineSpacing, std::move(lines)), Spacer(),
             handCursor(Button(QStringLiteral("Sign out"), [this] { session_->signOut(); }).font(theme.regularMediumFont))});
    } else {
        Views items{Text(QStringLiteral("Not signed in")).font(theme.regularMediumFont).foregroundColor(*theme.grayColor),
                    Spacer()};
        if (const auto unavailable = session_->signInUnavailableReason()) {
            items.push_back(unavailableNote(theme, *unavailable, TextAlignment::Trailing));
        } else {
            items.push_back(
                handCursor(Button(QStringLiteral("Sign in"), [this] { showingSignIn_ = true; }).font(theme.regularMediumFont)));
        }
        row = HStack(VerticalAlignment::center(), std::nullopt, std::move(items));
    }
    return row.sheet(showingSignIn_.binding(), [this] {
        return Make<SignInPanelView>(
            sharedAccountSession(),
            [this](bool signedIn) {
                showingSignIn_ = false;
                if (signedIn && onSignedIn_) {
                    onSignedIn_();
                }
            },
            hasKeyWindow_);
    });
}

}  // namespace plumloft
