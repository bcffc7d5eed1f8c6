#include "PlumLoft/cloud/account_identity.h"

#include <atomic>

#include "platform/cloud/cloud_auth.h"

namespace plumloft {
namespace {

std::atomic<AccountIdentity*> installed{nullptr};

}  // namespace

CloudResult<QString> SignedOutAccount::identityToken() {
    return authError(AuthErrorCode::sessionExpired);
}

AccountIdentity& AccountIdentity::shared() {
    static SignedOutAccount signedOut;
    AccountIdentity* account = installed.load();
    return account ? *account : signedOut;
}

void AccountIdentity::setShared(AccountIdentity* account) {
    installed.store(account);
}

}  // namespace plumloft
