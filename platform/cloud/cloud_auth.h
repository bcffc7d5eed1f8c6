#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/cloud/cloud_error.h"

namespace plumloft {

enum class AuthErrorCode {
    notConfigured = 1,
    // The service could not be reached.
    network = 2,
    // The identity provider's token was refused (expired, for another app, forged).
    invalidCredential = 3,
    userDisabled = 4,
    // The sign-in is no longer valid; sign in again.
    sessionExpired = 5,
    // The sign-in could not be kept on this computer.
    storage = 6,
    internal = 7,
};

inline constexpr char kCloudAuthErrorDomain[] = "CloudAuth";
CloudError authError(AuthErrorCode code, const QString& detail = {});

// A token of an identity provider, to be exchanged for a cloud user.
struct AuthCredential {
    QString providerId;  // "google.com" or "apple.com"
    QString idToken;
    QString accessToken;              // Google
    std::optional<QString> rawNonce;  // Apple: the nonce whose hash went into the Apple request
    std::optional<QString> fullName;  // Apple

    static AuthCredential google(const QString& idToken, const QString& accessToken);
    static AuthCredential apple(const QString& idToken, const std::optional<QString>& rawNonce,
                                const std::optional<QString>& fullName);
};

struct AuthUser {
    QString uid;
    std::optional<QString> email;
    bool operator==(const AuthUser&) const = default;
};

// The cloud authentication service: one signed-in user per computer, kept across launches.
class CloudAuth {
public:
    // Exactly one of the two is normally present; a service that answers neither is handled by the caller.
    using SignInCompletion = std::function<void(std::optional<AuthUser> user, std::optional<CloudError> error)>;

    virtual ~CloudAuth() = default;
    // The user of an earlier sign-in that is still kept; absent when signed out.
    virtual std::optional<AuthUser> currentUser() const = 0;
    // Completes on the main run loop.
    virtual void signIn(const AuthCredential& credential, SignInCompletion completion) = 0;
    // Forgets the user and its tokens on this computer.
    virtual CloudStatus signOut() = 0;
};

}  // namespace plumloft
