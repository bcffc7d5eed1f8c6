#include "PlumLoft/account-ui/sign_in_panel_view.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "PlumLoft/cloud/account_session.h"
#include "PlumLoft/cloud/testing/fake_google_sign_in_client.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/testing/golden.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/cloud/cloud_auth.h"
#include "platform/cloud/document_database_client.h"
#include "platform/cloud/embedded_document_store.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/network/loopback_listener.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using viewkit::testing::HeadlessHost;

// A cloud user that is signed in or not, as the test says.
class TestAuth final : public CloudAuth {
public:
    std::optional<AuthUser> user;
    std::optional<AuthUser> currentUser() const override { return user; }
    void signIn(const AuthCredential&, SignInCompletion completion) override {
        completion(std::nullopt, authError(AuthErrorCode::network));
    }
    CloudStatus signOut() override {
        user.reset();
        return cloudSuccess();
    }
};

void expectMatchesGolden(const HeadlessHost& host, const QString& name) {
    testing::expectMatchesGolden(host.snapshot(), QStringLiteral("PlumLoft/account-ui/testdata/") + name);
}

// The pictures were drawn on the dark appearance, in the application's accent as its windows show them.
viewkit::EnvironmentValues darkScheme() {
    return testing::appEnvironment(viewkit::ColorScheme::Dark);
}

class SignInViewsTest : public ::testing::Test {
protected:
    SignInViewsTest() {
        viewkit::qt::registerApplicationResources();
        registerDesignIcons(viewkit::ImageCatalog::shared());
        auth_ = std::make_shared<TestAuth>();
    }
    void makeSession(bool cloudConfigured = true) {
        AccountSession::Environment environment;
        environment.cloudConfigured = cloudConfigured;
        environment.auth = auth_;
        environment.database = std::make_shared<DocumentDatabaseClient>(EmbeddedDocumentStore::open());
        environment.google = google_;
        environment.googleClientId = QStringLiteral("client-1");
        environment.applePageURL = QUrl(QStringLiteral("https://signin.example.com/"));
        environment.openURL = [this](const QUrl& address) { opened_.push_back(address); };
        environment.network = &LoopbackNetwork::system();
        environment.defaults = &sharedDefaults();
        environment.notifications = &NotificationCenter::defaultCenter();
        session_ = std::make_shared<AccountSession>(environment);
        AccountSession::setShared(session_.get());
    }
    ~SignInViewsTest() override { AccountSession::setShared(nullptr); }

    std::unique_ptr<HeadlessHost> panel() {
        makeSession();
        auto host = std::make_unique<HeadlessHost>(
            [this] {
                return viewkit::Make<SignInPanelView>(
                           session_, [this](bool signedIn) { done_.push_back(signedIn); }, [this] { return keyWindow_; })
                    .frame({.maxWidth = viewkit::kInfinity, .maxHeight = viewkit::kInfinity})
                    .background(*theme_.mainThemeBackgroundColor);
            },
            QSizeF(340, 420), darkScheme());
        return host;
    }
    // The attempt's own threads report back through the loop: turn it until `condition` holds.
    bool turnUntil(HeadlessHost& host, const std::function<bool()>& condition) {
        return testing::waitFor(
            [&] {
                host.update();
                return condition();
            },
            15000);
    }

    testing::TemporaryHome home_;
    AppConfig theme_;
    std::shared_ptr<TestAuth> auth_;
    std::shared_ptr<FakeGoogleSignInClient> google_ = std::make_shared<FakeGoogleSignInClient>();
    std::shared_ptr<AccountSession> session_;
    std::vector<QUrl> opened_;
    std::vector<bool> done_;
    bool keyWindow_ = true;
};

TEST_F(SignInViewsTest, ThePanelOffersBothSignInsAndShowsTheWaitForTheBrowser) {
    makeSession();
    auto host = std::make_unique<HeadlessHost>(
        [this] {
            // As a sheet shows it: the panel's background fills the window.
            return viewkit::Make<SignInPanelView>(
                       session_, [this](bool signedIn) { done_.push_back(signedIn); }, [] { return true; })
                .frame({.maxWidth = viewkit::kInfinity, .maxHeight = viewkit::kInfinity})
                .background(*theme_.mainThemeBackgroundColor);
        },
        QSizeF(340, 400), darkScheme());
    EXPECT_TRUE(host->findText("Sign in to use Kivo"));
    EXPECT_TRUE(host->findText("Connect with friends and manage your digital wellness together"));
    EXPECT_TRUE(host->findLabel("Sign in with Apple").isEnabled());
    EXPECT_TRUE(host->findLabel("Sign in with Google").isEnabled());
    expectMatchesGolden(*host, "sign_in_panel_idle.png");

    session_->errorMessage.set(QStringLiteral("Couldn't sign in with Apple. Check your connection and try again."));
    host->update();
    expectMatchesGolden(*host, "sign_in_panel_failed.png");

    // Apple: the old failure goes at once, the browser line shows and both buttons wait.
    host->findLabel("Sign in with Apple").tap();
    EXPECT_FALSE(host->findText("Couldn't sign in with Apple. Check your connection and try again."));
    EXPECT_TRUE(host->findText("Continue in your browser to finish signing in."));
    EXPECT_FALSE(host->findLabel("Sign in with Apple").isEnabled());
    EXPECT_FALSE(host->findLabel("Sign in with Google").isEnabled());
    ASSERT_TRUE(turnUntil(*host, [this] { return !opened_.empty(); }));
    expectMatchesGolden(*host, "sign_in_panel_waiting.png");

    // Cancel ends the wait and closes the sheet; the session then clears its flags without a text.
    host->findLabel("Cancel").tap();
    EXPECT_EQ(done_, std::vector<bool>{false});
    ASSERT_TRUE(turnUntil(*host, [this] { return !*session_->isWorking; }));
    EXPECT_FALSE(*session_->isWaitingForBrowser);
    EXPECT_FALSE(session_->errorMessage->has_value());
}

TEST_F(SignInViewsTest, GoogleNeedsAKeyWindowAndASignInElsewhereClosesThePanel) {
    auto host = panel();
    keyWindow_ = false;
    host->findLabel("Sign in with Google").tap();
    EXPECT_EQ(google_->signIns, 0);
    EXPECT_FALSE(*session_->isWorking);
    EXPECT_FALSE(session_->errorMessage->has_value());

    keyWindow_ = true;
    google_->answers = {{std::nullopt, GoogleSignInError{GoogleSignInError::kCancelled, "cancelled"}}};
    host->findLabel("Sign in with Google").tap();
    EXPECT_EQ(google_->signIns, 1);

    NotificationCenter::defaultCenter().post(QStringLiteral("didSignIn"));
    host->update();
    EXPECT_EQ(done_, std::vector<bool>{true});
}

// The sign-ins are reached from the keyboard, each showing the accent ring while it has the focus, and the
// focused one is pressed with the space bar.
TEST_F(SignInViewsTest, TheKeyboardReachesEachSignInWithTheAccentRing) {
    auto host = panel();
    host->pressKey(viewkit::Key::Tab);
    EXPECT_TRUE(host->findLabel("Sign in with Apple").isFocused());
    expectMatchesGolden(*host, "sign_in_panel_focused.png");
    host->pressKey(viewkit::Key::Tab);
    EXPECT_TRUE(host->findLabel("Sign in with Google").isFocused());
    google_->waits = true;
    host->pressKey(viewkit::Key::Space);
    EXPECT_EQ(google_->signIns, 1);
    EXPECT_TRUE(*session_->isWorking);
    host->findLabel("Cancel").tap();
}

TEST_F(SignInViewsTest, CancelStopsAGoogleSignInThatWaitsForTheBrowser) {
    auto host = panel();
    google_->waits = true;
    host->findLabel("Sign in with Google").tap();
    EXPECT_EQ(google_->signIns, 1);
    EXPECT_TRUE(*session_->isWorking);
    EXPECT_FALSE(host->findLabel("Sign in with Apple").isEnabled());
    EXPECT_TRUE(host->findText("Continue in your browser to finish signing in.")) << "Google's page opens in the browser too";

    host->findLabel("Cancel").tap();
    EXPECT_EQ(done_, std::vector<bool>{false});
    EXPECT_EQ(google_->signOuts, 1) << "the browser attempt is stopped";
    EXPECT_FALSE(*session_->isWorking);
    EXPECT_FALSE(*session_->isWaitingForBrowser);
    EXPECT_FALSE(session_->errorMessage->has_value()) << "a cancelled sign-in is no failure";
    session_->cancelSignIn();
    EXPECT_EQ(google_->signOuts, 1) << "nothing left to stop";
}

// A copy of the program without a cloud project cannot sign anyone in: the panel and the row say so instead of
// offering buttons that would fail.
TEST_F(SignInViewsTest, WithoutACloudProjectBothViewsSayWhySigningInIsUnavailable) {
    makeSession(false);
    const QString reason = QStringLiteral("Signing in is not available: no cloud project is set up for this copy of PlumLoft.");
    EXPECT_EQ(session_->signInUnavailableReason(), reason);
    auto panel = std::make_unique<HeadlessHost>(
        [this] {
            return viewkit::Make<SignInPanelView>(
                session_, [this](bool signedIn) { done_.push_back(signedIn); }, [] { return true; });
        },
        QSizeF(340, 420), darkScheme());
    EXPECT_FALSE(panel->findLabel("Sign in with Apple").exists());
    EXPECT_FALSE(panel->findLabel("Sign in with Google").exists());
    EXPECT_EQ(panel->findId(QStringLiteral("signInUnavailable")).text(), reason);
    panel->findLabel("Cancel").tap();
    EXPECT_EQ(done_, std::vector<bool>{false});

    auto row = std::make_unique<HeadlessHost>([this] { return viewkit::Make<AccountStatusView>(session_); }, QSizeF(520, 80),
                                              darkScheme());
    EXPECT_TRUE(row->findText("Not signed in"));
    EXPECT_FALSE(row->findLabel("Sign in").exists());
    EXPECT_EQ(row->findId(QStringLiteral("signInUnavailable")).text(), reason);

    // Asked all the same, the session starts nothing and says why.
    session_->signInWithApple();
    session_->signInWithGoogle();
    EXPECT_EQ(session_->errorMessage.get(), std::optional<QString>(reason));
    EXPECT_FALSE(*session_->isWorking);
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(google_->signIns, 0);
}

TEST_F(SignInViewsTest, TheAccountRowShowsWhoIsSignedInOrOpensThePanel) {
    makeSession();
    // On the members card that shows it.
    auto host = std::make_unique<HeadlessHost>(
        [this] {
            return viewkit::Make<AccountStatusView>(session_)
                .padding(16)
                .frame({.maxWidth = viewkit::kInfinity, .maxHeight = viewkit::kInfinity})
                .background(*theme_.lightBackgroundColor);
        },
        QSizeF(420, 80), darkScheme());
    EXPECT_TRUE(host->findText("Not signed in"));
    host->findLabel("Sign in").tap();
    EXPECT_EQ(host->sheetCount(), 1u);
    EXPECT_TRUE(host->findText("Sign in to use Kivo"));
    host->findLabel("Cancel").tap();
    EXPECT_EQ(host->sheetCount(), 0u);

    struct Case {
        const char* name;
        AccountInfo account;
        QStringList shown;
        QString golden;
    };
    for (const Case& c :
         std::vector<Case>{{"name and e-mail",
                            {"uid", "U1", "Mary Ann Smith", "mary@example.com", SignInProvider::apple},
                            {"Mary Ann Smith", "mary@example.com"},
                            "account_row_signed_in.png"},
                           {"no name, no e-mail", {"uid", "U1", "", "", SignInProvider::google}, {"Signed in"}, {}}}) {
        SCOPED_TRACE(c.name);
        session_->state.set(AccountState::signedIn(c.account));
        host->update();
        for (const QString& text : c.shown) {
            EXPECT_TRUE(host->findText(text)) << text.toStdString();
        }
        EXPECT_TRUE(host->findLabel("Sign out"));
        EXPECT_FALSE(host->findText("Not signed in"));
        if (!c.golden.isEmpty()) {
            expectMatchesGolden(*host, c.golden);
        }
    }
    auth_->user = AuthUser{"uid", std::nullopt};
    host->findLabel("Sign out").tap();
    host->update();
    EXPECT_TRUE(host->findText("Not signed in"));
}

}  // namespace
}  // namespace plumloft
