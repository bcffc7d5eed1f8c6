#pragma once

#include <QString>
#include <optional>

#include "platform/cloud/cloud_error.h"

namespace plumloft {

// What the Kivo cloud sync needs of the signed-in account, so that it can be tested with any account. The
// process's answer is the sign-in session's (SessionAccount); a test installs its own with setShared(). Read on
// the main thread, except `identityToken`.
class AccountIdentity {
public:
    virtual ~AccountIdentity() = default;

    virtual bool isSignedIn() const = 0;
    // The account's user id in the cloud documents: the id of its "pl_users" document, which Kivo documents list
    // in "ownerUserIds" and "memberUserIds". Empty while signed out, and while that document is still being found.
    virtual QString socialUserId() const = 0;
    // Possibly empty.
    virtual QString email() const = 0;
    // The cloud authentication's identity token of the signed-in user, refreshed when due; may block, so call it
    // on a worker. An error while signed out.
    virtual CloudResult<QString> identityToken() = 0;

    // The user id that cloud operations take: none while signed out or while the user document is unknown.
    std::optional<QString> userId() const {
        if (!isSignedIn() || socialUserId().isEmpty()) {
            return std::nullopt;
        }
        return socialUserId();
    }

    // The installed account, or the sign-in session's.
    static AccountIdentity& shared();
    // Not owned; nullptr restores the sign-in session's.
    static void setShared(AccountIdentity* account);
};

// The account of the process's sign-in session (AccountSession::shared()), with the identity token of the cloud
// authentication.
class SessionAccount final : public AccountIdentity {
public:
    bool isSignedIn() const override;
    QString socialUserId() const override;
    QString email() const override;
    CloudResult<QString> identityToken() override;
};

}  // namespace plumloft
