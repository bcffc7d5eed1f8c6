#pragma once

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "PlumLoft/cloud/apple_web_sign_in.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

class CloudAuth;
class Defaults;
class DocumentDatabase;
class GoogleSignInClient;
class LoopbackNetwork;
class NotificationCenter;
struct DocumentSnapshot;

enum class SignInProvider { apple, google };
QString rawValue(SignInProvider provider);
std::optional<SignInProvider> signInProviderFromRaw(const QString& raw);

struct AccountInfo {
    QString firebaseUid;   // the cloud authentication user id
    QString socialUserId;  // the id of the account's "pl_users" document: the program's own user id
    QString displayName;
    QString email;
    std::optional<SignInProvider> provider;
    bool operator==(const AccountInfo&) const = default;
};

// Who is signed in: an account, or no one.
struct AccountState {
    std::optional<AccountInfo> account;
    static AccountState signedOut() { return {}; }
    static AccountState signedIn(AccountInfo info) { return {std::move(info)}; }
    bool isSignedIn() const { return account.has_value(); }
    bool operator==(const AccountState&) const = default;
};

// First and last name of a full name split at its first blank, empty pieces dropped.
std::pair<QString, QString> splitFullName(const QString& fullName);
// The letters of the first name in lower case ("plumloft" when none) and four random digits.
QString makeUserName(const QString& firstName);

// The one sign-in session of the process: signs in with Apple (in the browser) or Google, binds the cloud user
// to its "pl_users" document (found, or created at the first sign-in), keeps the account in five keys of the
// shared defaults suite, and posts "didSignIn" and "didSignOut". Main thread only.
class AccountSession : public ObservableObject {
public:
    struct Environment {
        bool cloudConfigured = false;
        std::shared_ptr<CloudAuth> auth;
        std::shared_ptr<DocumentDatabase> database;
        std::shared_ptr<GoogleSignInClient> google;
        // The cloud services' Google client id; empty when none.
        QString googleClientId;
        // The hosted Apple sign-in page.
        QUrl applePageURL;
        std::function<void(const QUrl&)> openURL;
        LoopbackNetwork* network = nullptr;
        Defaults* defaults = nullptr;
        NotificationCenter* notifications = nullptr;
        // The computer's full user name.
        std::function<QString()> fullUserName;
        // Runs network work the session starts by itself at launch once the application is on the screen;
        // empty: at once.
        std::function<void(std::function<void()>)> afterLaunch;
    };

    explicit AccountSession(Environment environment);
    ~AccountSession() override;

    // The session of the process: the one start-up installed, else one over unconfigured services.
    static AccountSession& shared();
    static void setShared(AccountSession* session);

    Published<AccountState> state{this};
    Published<bool> isWorking{this, false};
    Published<std::optional<QString>> errorMessage{this};
    Published<bool> isWaitingForBrowser{this, false};
    // The browser attempt in flight; the sign-in panel cancels it.
    const std::shared_ptr<AppleWebSignIn>& webSignIn() const { return webSignIn_; }

    // Why no sign-in can be offered (no cloud project is set up for this copy); none when one can.
    std::optional<QString> signInUnavailableReason() const;
    // Whether each sign-in can start: Apple's needs its hosted page, Google's the cloud's client id.
    bool offersAppleSignIn() const;
    bool offersGoogleSignIn() const;

    void signInWithApple();
    // The panel calls it only while a window of the application is key.
    void signInWithGoogle();
    // Stops the sign-in that waits for the browser, Apple's or Google's; it ends as cancelled, without a failure
    // text. A cloud sign-in or document lookup already under way ends on its own.
    void cancelSignIn();
    void signOut();

private:
    using Done = std::function<void(bool)>;
    void restore();
    void finishAppleSignIn(const std::shared_ptr<AppleWebSignIn>& attempt, const AppleWebSignIn::Result& result,
                           AppleWebSignIn::Reply reply);
    void handleGoogleResult(const std::optional<struct GoogleSignInResult>& result,
                            const std::optional<struct GoogleSignInError>& error);
    void resolveUserDocument(const QString& userId, std::optional<SignInProvider> provider, const QString& firstName,
                             const QString& lastName, const QString& email, const std::optional<QString>& appleUserId, Done done);
    void postDidSignIn(AccountInfo info);
    void markWorking();
    void stopWorking();
    void reportFailure(const QString& text);
    void sendSignInEvent(std::optional<SignInProvider> provider);

    Environment environment_;
    std::shared_ptr<AppleWebSignIn> webSignIn_;
    bool googleSignInRunning_ = false;
    LivenessToken liveness_;
};

}  // namespace plumloft
