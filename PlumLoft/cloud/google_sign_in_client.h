#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace plumloft {

// What a Google sign-in gives: the tokens for the cloud sign-in and the profile.
struct GoogleSignInResult {
    std::optional<QString> idToken;
    QString accessToken;
    std::optional<QString> givenName;
    std::optional<QString> familyName;
    std::optional<QString> email;
};

struct GoogleSignInError {
    // The user cancelled: the sign-in client's own cancellation code.
    static constexpr int kCancelled = -5;
    int code = 0;
    QString description;
};

// The account sign-in client for Google accounts: an interactive sign-in with the application's client id.
// Completions run on the main run loop.
class GoogleSignInClient {
public:
    using Completion = std::function<void(std::optional<GoogleSignInResult>, std::optional<GoogleSignInError>)>;

    virtual ~GoogleSignInClient() = default;
    virtual bool hasConfiguration() const = 0;
    virtual void configure(const QString& clientId) = 0;
    virtual void signIn(Completion completion) = 0;
    virtual void signOut() = 0;
};

}  // namespace plumloft
