#include <gtest/gtest.h>

#include "PlumLoft/account-ui/sign_in_panel_view.h"
#include "PlumLoft/cloud/account_session.h"
#include "PlumLoft/cloud/testing/signed_out_cloud.h"
#include "PlumLoft/kivo-setup-ui/kivo_pairing_model.h"
#include "PlumLoft/kivo-setup-ui/kivo_pairing_view.h"
#include "PlumLoft/kivo-setup-ui/testing/fake_kivo_setup_engine.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "viewkit/testing/headless_host.h"

namespace plumloft {
namespace {

using namespace viewkit;
using viewkit::testing::HeadlessHost;

// The pages of the pairing sheet that list nothing: nothing heard yet, and signed out.
class KivoPairingPagesTest : public ::testing::Test {
protected:
    KivoPairingPagesTest() {
        plumloft::testing::registerScreenResources();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~KivoPairingPagesTest() override { QLocale::setDefault(QLocale::c()); }

    std::shared_ptr<KivoPairingModel> model(bool signedIn, const QString& shopHost = QStringLiteral("shop.example.com")) {
        KivoPairingModel::Environment environment;
        environment.shopHost = shopHost;
        environment.engine = &engine_;
        environment.claimStates = [] { return std::map<QString, KivoClaimState>(); };
        environment.lookUpClaim = [](const QString&, const std::optional<QString>&) {};
        environment.isSignedIn = [signedIn] { return signedIn; };
        environment.userId = [] { return std::optional<QString>(); };
        environment.onPaired = [](const QString&) {};
        environment.dismiss = [this] { ++dismissed_; };
        environment.openURL = [this](const QUrl& address) { opened_.push_back(address); };
        return std::make_shared<KivoPairingModel>(std::move(environment));
    }
    HeadlessHost& show(std::shared_ptr<KivoPairingModel> pairing, KivoPairingView::Services services) {
        services.engine = &engine_;
        host_ = std::make_unique<HeadlessHost>(
            [pairing, services]() -> View { return Make<KivoPairingView>(services, pairing, 560.0); }, QSizeF(640, 560),
            // As the main window shows it: its spinner in the application's accent.
            plumloft::testing::appEnvironment(ColorScheme::Dark));
        host_->advance(1);
        return *host_;
    }

    plumloft::testing::TemporaryHome home_;
    ManualRunLoop loop_;
    plumloft::testing::FakeKivoSetupEngine engine_;
    std::unique_ptr<HeadlessHost> host_;
    int dismissed_ = 0;
    std::vector<QUrl> opened_;
};

TEST_F(KivoPairingPagesTest, WithNothingHeardThePageWaitsAndSaysHowToWakeAKivo) {
    HeadlessHost& sheet = show(model(true), {});
    EXPECT_TRUE(engine_.discovering);
    EXPECT_TRUE(sheet.findText(QStringLiteral("Add your kivo")));
    EXPECT_TRUE(sheet.findText(QStringLiteral("Not seeing it? Remember to pull the tab to activate your new kivo")));
    EXPECT_TRUE(sheet.findText(QStringLiteral("Buy kivo")));
    EXPECT_FALSE(sheet.findText(QStringLiteral("You already have a Kivo device set up on this computer.")));
    plumloft::testing::expectMatchesGolden(sheet, __FILE__, QStringLiteral("pairing_empty"));
    sheet.findText(QStringLiteral("Cancel")).tap();
    EXPECT_EQ(dismissed_, 1);
}

// With no adapter nothing will ever be heard: the page says so and stops its spinner.
TEST_F(KivoPairingPagesTest, WithoutABluetoothAdapterThePageSaysSoAndStopsWaiting) {
    engine_.adapterMissing = true;
    HeadlessHost& sheet = show(model(true), {});
    EXPECT_TRUE(sheet.findText(QStringLiteral("No Bluetooth adapter was found on this computer, so kivo cannot be heard here.")));
    EXPECT_FALSE(sheet
                     .find(viewkit::testing::Query::predicate(QStringLiteral("spinner"),
                                                              [](const Element& e) { return e.kind() == NodeKind::Progress; }))
                     .exists());
    plumloft::testing::expectMatchesGolden(sheet, __FILE__, QStringLiteral("pairing_no_adapter"));
    plumloft::testing::expectMatchesGolden(sheet, __FILE__, QStringLiteral("pairing_no_adapter_2x"), 2.0);
}

// The sheet is worked from the keyboard alone: Tab walks its buttons with a ring drawn round the focused one, Space
// presses it, and Escape answers the sheet's Cancel.
TEST_F(KivoPairingPagesTest, TheKeyboardReachesEveryButtonAndEscapeCancels) {
    HeadlessHost& sheet = show(model(true), {});
    ASSERT_TRUE(sheet.pressKey(Key::Tab));
    EXPECT_TRUE(sheet.findLabel(QStringLiteral("Buy kivo")).isFocused());
    plumloft::testing::expectMatchesGolden(sheet, __FILE__, QStringLiteral("pairing_focus_ring"));
    plumloft::testing::expectMatchesGolden(sheet, __FILE__, QStringLiteral("pairing_focus_ring_2x"), 2.0);
    sheet.pressKey(Key::Space);
    EXPECT_EQ(opened_.size(), 1u);
    ASSERT_TRUE(sheet.pressKey(Key::Tab));
    EXPECT_TRUE(sheet.findLabel(QStringLiteral("Cancel")).isFocused());
    EXPECT_EQ(dismissed_, 0);
    EXPECT_TRUE(sheet.pressKey(Key::Escape));
    EXPECT_EQ(dismissed_, 1);
}

// "Buy kivo" opens the shop's page; without a shop host it is not offered, and the sheet says why.
TEST_F(KivoPairingPagesTest, BuyKivoIsOfferedOnlyWhereAShopIsSet) {
    HeadlessHost& withShop = show(model(true), {});
    withShop.findText(QStringLiteral("Buy kivo")).tap();
    EXPECT_EQ(opened_, std::vector<QUrl>{QUrl(QStringLiteral("https://shop.example.com/products/kivo"))});

    for (const QString& host : {QString(), QStringLiteral("not a host")}) {
        SCOPED_TRACE(host.toStdString());
        HeadlessHost& withoutShop = show(model(true, host), {});
        EXPECT_FALSE(withoutShop.findText(QStringLiteral("Buy kivo")).exists());
        EXPECT_TRUE(withoutShop.findText(
            QStringLiteral("No shop is set up for this copy of PlumLoft, so kivo cannot be bought from here.")));
        if (host.isEmpty()) {
            plumloft::testing::expectMatchesGolden(withoutShop, __FILE__, QStringLiteral("pairing_empty_no_shop"));
        }
    }
    EXPECT_EQ(opened_.size(), 1u);
}

TEST_F(KivoPairingPagesTest, SignedOutTheSheetAsksForAnAccountFirst) {
    auto session = std::make_shared<AccountSession>(plumloft::testing::signedOutCloud());
    KivoPairingView::Services services;
    services.signInPanel = [session](std::function<void(bool)> done) {
        return Make<SignInPanelView>(session, std::move(done), std::function<bool()>([] { return true; }));
    };
    auto pairing = model(false);
    HeadlessHost& sheet = show(pairing, services);
    EXPECT_EQ(pairing->page(), KivoPairingModel::Page::signIn);
    EXPECT_TRUE(sheet.findText(QStringLiteral("Sign in with Apple")));
    EXPECT_TRUE(sheet.findText(QStringLiteral("Buy kivo")));
    EXPECT_FALSE(sheet.findText(QStringLiteral("Add your kivo"))) << "nothing is listed before signing in";
    plumloft::testing::expectMatchesGolden(sheet, __FILE__, QStringLiteral("pairing_sign_in"));
    // The panel's Cancel closes the whole sheet.
    sheet.findText(QStringLiteral("Cancel")).tap();
    EXPECT_EQ(dismissed_, 1);
}

}  // namespace
}  // namespace plumloft
