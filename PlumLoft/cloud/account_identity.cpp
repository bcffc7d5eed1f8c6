#include "PlumLoft/cloud/account_identity.h"

#include <atomic>

#include "PlumLoft/cloud/account_session.h"
#include "platform/cloud/access_token_source.h"
#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/cloud_services.h"

namespace plumloft {
namespace {

std::atomic<AccountIdentity*> installedAccount{nullptr};

std::optional<AccountInfo> signedInAccount() {
    return AccountSession::shared().state->account;
}

}  // namespace

AccountIdentity& AccountIdentity::shared() {
    static SessionAccount session;
    AccountIdentity* account = installedAccount.load();
    return account ? *account : session;
}

void AccountIdentity::setShared(AccountIdentity* account) {
    installedAccount.store(account);
}

bool SessionAccount::isSignedIn() const {
    return signedInAccount().has_value();
}

QString SessionAccount::socialUserId() const {
    const auto account = signedInAccount();
    return account ? account->socialUserId : QString();
}

QString SessionAccount::email() const {
    const auto account = signedInAccount();
    return account ? account->email : QString();
}

CloudResult<QString> SessionAccount::identityToken() {
    // The authentication client that refreshes the signed-in user's tokens also hands them out.
    const auto tokens = std::dynamic_pointer_cast<AccessTokenSource>(CloudServices::shared().auth);
    if (!tokens) {
        return authError(AuthErrorCode::notConfigured);
    }
    auto token = tokens->accessToken();
    if (token.ok() && token->isEmpty()) {
        return authError(AuthErrorCode::sessionExpired);
    }
    return token;
}

}  // namespace plumloft
