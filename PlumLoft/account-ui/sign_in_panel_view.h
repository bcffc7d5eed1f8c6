#pragma once

#include <functional>
#include <memory>

#include "viewkit/component.h"

namespace plumloft {

class AccountSession;

// The sign-in sheet: Apple and Google sign-in, progress, the wait for the browser and the last failure text;
// it closes itself when a sign-in completes anywhere ("didSignIn").
class SignInPanelView : public viewkit::Component {
public:
    // `onDone` gets true after a completed sign-in, false when the user cancelled. `hasKeyWindow` tells
    // whether a window of the application is key (Google sign-in starts only then).
    SignInPanelView(std::shared_ptr<AccountSession> session, std::function<void(bool)> onDone,
                    std::function<bool()> hasKeyWindow);
    viewkit::View body() override;

private:
    viewkit::View signInButton(const QString& title, const QString& symbol, std::function<void()> action) const;

    viewkit::ObservedObject<AccountSession> session_;
    std::function<void(bool)> onDone_;
    std::function<bool()> hasKeyWindow_;
};

// The one-line account row: who is signed in with "Sign out", or "Not signed in" with "Sign in", which opens
// the sign-in panel as a sheet.
class AccountStatusView : public viewkit::Component {
public:
    AccountStatusView(std::shared_ptr<AccountSession> session, std::function<void()> onSignedIn = {},
                      std::function<bool()> hasKeyWindow = {});
    viewkit::View body() override;

private:
    viewkit::ObservedObject<AccountSession> session_;
    viewkit::State<bool> showingSignIn_{this, false};
    std::function<void()> onSignedIn_;
    std::function<bool()> hasKeyWindow_;
};

// The process-wide session as the views hold it (never released).
std::shared_ptr<AccountSession> sharedAccountSession();

}  // namespace plumloft
