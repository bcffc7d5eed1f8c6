#pragma once

#include <QUrl>
#include <memory>

#include "PlumLoft/cloud/account_session.h"
#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/document_database_client.h"
#include "platform/cloud/embedded_document_store.h"

namespace plumloft::testing {

// A cloud that never signs anyone in: whatever is asked, the network fails.
class NoSignInAuth final : public CloudAuth {
public:
    std::optional<AuthUser> currentUser() const override { return std::nullopt; }
    void signIn(const AuthCredential&, SignInCompletion completion) override {
        completion(std::nullopt, authError(AuthErrorCode::network));
    }
    CloudStatus signOut() override { return cloudSuccess(); }
};

// A session's services as an install with a cloud project has them, signed out: the views offer signing in (with
// Apple, through its hosted page), and an attempt fails without reaching anything.
inline AccountSession::Environment signedOutCloud() {
    AccountSession::Environment environment;
    environment.cloudConfigured = true;
    environment.auth = std::make_shared<NoSignInAuth>();
    environment.database = std::make_shared<DocumentDatabaseClient>(EmbeddedDocumentStore::open());
    environment.applePageURL = QUrl(QStringLiteral("https://signin.example.com/"));
    return environment;
}

}  // namespace plumloft::testing
