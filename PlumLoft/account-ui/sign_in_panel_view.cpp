#include "PlumLoft/account-ui/sign_in_panel_view.h"

#include <QGuiApplication>

#include "PlumLoft/cloud/account_session.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

// The panel's and the row's fonts and colours, as design tokens.
struct SignInStyle {
    const Font& title = DSFont::semibold24();
    const Font& body = DSFont::regular14();
    const Font& small = DSFont::regular12();
    const Font& button = DSFont::semibold14();
    const Color& background = DSColor::bgPrimary();
    const Color& foreground = DSColor::fgPrimary();
    const Color& secondary = DSColor::fgSecondary();
    const Color& buttonFill = DSColor::bgSecondary();
    const Color& failure = DSColor::fgNegative();
};

const SignInStyle& signInStyle() {
    static const SignInStyle shared;
    return shared;
}

// Why no sign-in is offered, where a sign-in button would be.
View unavailableNote(const QString& reason, TextAlignment alignment) {
    return Text(reason)
        .font(signInStyle().small)
        .foregroundColor(signInStyle().secondary)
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
    const View label =
        HStack({Image::system(symbol).frame(16, 16), Text(title).font(signInStyle().button).lineLimit(1).fixedSize(), Spacer()})
            .padding(EdgeInsets{10, 14, 10, 14})
            .frame({.maxWidth = kInfinity})
            .background(View(RoundedRectangle(10)).foregroundColor(signInStyle().buttonFill))
            .foregroundColor(signInStyle().foreground)
            .contentShape(RoundedRectangle(10));
    return Button(label, std::move(action))
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .disabled(*session_->isWorking);
}

View SignInPanelView::body() {
    AccountSession& session = *session_;
    Views items{Text(QStringLiteral("Sign in to use Kivo")).font(signInStyle().title).foregroundColor(signInStyle().foreground),
                Text(QStringLiteral("Connect with friends and manage your digital wellness together"))
                    .font(signInStyle().body)
                    .foregroundColor(signInStyle().secondary)
                    .multilineTextAlignment(TextAlignment::Center)
                    .fixedSize(false, true)};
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
        items.push_back(unavailableNote(*unavailable, TextAlignment::Center));
    } else {
        items.push_back(VStack(HorizontalAlignment::center(), 10, std::move(buttons)).padding(edges::top, 4));
    }
    if (*session.isWorking) {
        items.push_back(ProgressView().progressViewStyle(ProgressViewStyle::Circular).controlSize(ControlSize::Small));
    }
    if (*session.isWaitingForBrowser) {
        items.push_back(Text(QStringLiteral("Continue in your browser to finish signing in."))
                            .font(signInStyle().small)
                            .foregroundColor(signInStyle().secondary)
                            .multilineTextAlignment(TextAlignment::Center)
                            .fixedSize(false, true));
    }
    if (const std::optional<QString>& failure = *session.errorMessage) {
        items.push_back(Text(*failure)
                            .font(signInStyle().small)
                            .foregroundColor(signInStyle().failure)
                            .multilineTextAlignment(TextAlignment::Center)
                            .fixedSize(false, true));
    }
    items.push_back(Button(Text(QStringLiteral("Cancel")).font(signInStyle().body).foregroundColor(signInStyle().secondary),
                           [this] {
                               session_->cancelSignIn();
                               onDone_(false);
                           })
                        .buttonStyle(buttonstyles::plain())
                        .cursor(CursorShape::PointingHand)
                        .padding(edges::top, 2));
    return VStack(HorizontalAlignment::center(), 16, std::move(items))
        .padding(28)
        .frame(FrameOptions{.width = 340})
        .background(View(signInStyle().background).ignoresSafeArea())
        .onReceive(NotificationPublisher::named(QStringLiteral("didSignIn")), [this](const Notification&) { onDone_(true); });
}

AccountStatusView::AccountStatusView(std::shared_ptr<AccountSession> session, std::function<void()> onSignedIn,
                                     std::function<bool()> hasKeyWindow)
    : session_(this, std::move(session)), onSignedIn_(std::move(onSignedIn)), hasKeyWindow_(std::move(hasKeyWindow)) {}

View AccountStatusView::body() {
    const AccountState& state = *session_->state;
    View row;
    if (state.isSignedIn()) {
        const AccountInfo& account = *state.account;
        Views lines{Text(account.displayName.isEmpty() ? QStringLiteral("Signed in") : account.displayName)
                        .font(signInStyle().body)
                        .foregroundColor(signInStyle().foreground)};
        if (!account.email.isEmpty()) {
            lines.push_back(Text(account.email).font(signInStyle().small).foregroundColor(signInStyle().secondary));
        }
        row = HStack(VerticalAlignment::center(), std::nullopt,
                     {VStack(HorizontalAlignment::leading(), 2, std::move(lines)), Spacer(),
                      Button(QStringLiteral("Sign out"), [this] { session_->signOut(); })
                          .font(signInStyle().body)
                          .cursor(CursorShape::PointingHand)});
    } else {
        Views items{Text(QStringLiteral("Not signed in")).font(signInStyle().body).foregroundColor(signInStyle().secondary),
                    Spacer()};
        if (const auto unavailable = session_->signInUnavailableReason()) {
            items.push_back(unavailableNote(*unavailable, TextAlignment::Trailing));
        } else {
            items.push_back(Button(QStringLiteral("Sign in"), [this] { showingSignIn_ = true; })
                                .font(signInStyle().body)
                                .cursor(CursorShape::PointingHand));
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
