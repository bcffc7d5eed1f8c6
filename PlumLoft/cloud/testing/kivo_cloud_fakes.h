#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "PlumLoft/cloud/account_identity.h"
#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "platform/foundation/notification_center.h"

namespace plumloft::testing {

// An account whose state the test sets; signing in and out posts what the real session posts.
class FakeAccount final : public AccountIdentity {
public:
    explicit FakeAccount(QString userId = QStringLiteral("U1")) : userId_(std::move(userId)) {}

    bool isSignedIn() const override { return signedIn_; }
    QString socialUserId() const override { return signedIn_ ? userId_ : QString(); }
    QString email() const override { return signedIn_ ? userId_.toLower() + QStringLiteral("@mail.example") : QString(); }
    CloudResult<QString> identityToken() override { return QStringLiteral("token-") + userId_; }

    void signIn() {
        signedIn_ = true;
        NotificationCenter::defaultCenter().post(QStringLiteral("didSignIn"));
    }
    void signOut() {
        signedIn_ = false;
        NotificationCenter::defaultCenter().post(QStringLiteral("didSignOut"));
    }

private:
    QString userId_;
    bool signedIn_ = true;
};

// The presence engine as the cloud service sees it: a paired list and the focus sessions handed to it.
class FakeEngine final : public KivoEngineLink {
public:
    Published<std::vector<Kivo>>& pairedKivos() override { return kivos; }
    void applyFocusSession(const std::optional<KivoFocusSession>& session, const QString& kivoId) override {
        applied.emplace_back(kivoId, session);
    }

    Published<std::vector<Kivo>> kivos;
    std::vector<std::pair<QString, std::optional<KivoFocusSession>>> applied;
};

}  // namespace plumloft::testing
