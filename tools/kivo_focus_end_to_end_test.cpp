// The real `plumloft` on a private X11 desktop, signed in to loopback stand-ins of the cloud services, with a
// Kivo registered there and heard on the desk from a recorded advertisement file: the Kivo page's card offers
// focus, a length picked in its sheet starts a session that reaches the cloud document, and the floating focus
// panel comes up at the top right without taking the focus from the window in front.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/cloud/kivo_database_service.h"
#include "PlumLoft/cloud/testing/kivo_cloud_fakes.h"
#include "PlumLoft/model/kivo.h"
#include "platform/cloud/document_database_client.h"
#include "platform/cloud/embedded_document_store.h"
#include "platform/cloud/rest_cloud_auth.h"
#include "platform/cloud/rest_document_backend.h"
#include "platform/cloud/secret_store.h"
#include "platform/cloud/testing/auth_service_stand_in.h"
#include "platform/cloud/testing/cloud_test_support.h"
#include "platform/cloud/testing/document_rest_server.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/network/curl_http_client.h"
#include "tools/desktop_test_support.h"
#include "tools/seeded_profile.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::Window;

const QString kKivoId = QStringLiteral("PL-A1B2C3D4E5F6");
const QString kDeviceId = QStringLiteral("E2E-COMPUTER");
const QString kUserId = QStringLiteral("U1");
constexpr int kLengthSheetWidth = 400;
// The "Start focus" pill is a tertiary pill: bgTertiary in the dark and the light appearance.
constexpr QRgb kTertiaryDark = 0x27272C;
constexpr QRgb kTertiaryLight = 0xE8E8ED;
constexpr QRgb kPrimaryPill = 0x6672FF;
constexpr int kPillMinWidth = 400;
constexpr int kPillMinHeight = 20;

// A focus Kivo on the desk: no block windows, so it blocks only while a session runs and may offer one.
Kivo focusKivo() {
    Kivo kivo;
    kivo.id = kKivoId;
    kivo.name = QStringLiteral("Desk");
    kivo.modeRaw = QStringLiteral("inside");
    kivo.radiusMeters = 2.4;
    kivo.locationTypeRaw = QStringLiteral("workspace");
    kivo.focusEnabledRaw = true;
    kivo.apps = {BlockedAppInfo::make(QString(), QStringLiteral("Nothing"), QStringLiteral("org.example.Nothing"))};
    return kivo;
}

class KivoFocusEndToEndTest : public testing::DesktopTest {
protected:
    KivoFocusEndToEndTest() : DesktopTest({.tray = testing::TrayPlace::bottomLeft, .programs = {QStringLiteral("tesseract")}}) {}

    void SetUp() override {
        // The Kivo on the desk about a metre away, over and over.
        testing::hearDeskKivo(desktop());
        // The cloud services of this test: the authentication service and the document database on 127.0.0.1.
        const RestCloudAuth::Options auth = authService_.options();
        desktop().setEnvironment(QStringLiteral("PLUMLOFT_CLOUD_PROJECT_ID"), database_.projectId());
        desktop().setEnvironment(QStringLiteral("PLUMLOFT_CLOUD_API_KEY"), auth.apiKey);
        desktop().setEnvironment(QStringLiteral("PLUMLOFT_CLOUD_DATABASE_URL"), database_.baseUrl().toString());
        desktop().setEnvironment(QStringLiteral("PLUMLOFT_CLOUD_IDENTITY_URL"), auth.identityBaseUrl.toString());
        desktop().setEnvironment(QStringLiteral("PLUMLOFT_CLOUD_TOKEN_URL"), auth.tokenBaseUrl.toString());

        Defaults& shared = sharedDefaults();
        testing::seedReturningUser(shared);
        shared.setString(QStringLiteral("macDeviceId"), kDeviceId);
        DesktopTest::SetUp();
    }

    // Signs this computer in as the application would have, and registers the Kivo in the cloud from this
    // computer's device; the paired Kivo stored for the application is the registered one.
    void signInAndRegister() {
        ManualRunLoop loop(Date::fromSecondsSince1970(double(QDateTime::currentSecsSinceEpoch())));
        CurlHttpClient http(&loop);
        ASSERT_TRUE(store_
                        ->setDocument(KivoDatabaseService::userDocument(kUserId),
                                      {{QStringLiteral("id"), kUserId},
                                       {QStringLiteral("firstName"), QStringLiteral("Ann")},
                                       {QStringLiteral("lastName"), QStringLiteral("Tester")}})
                        .ok());
        {
            RestCloudAuth auth(http, authService_.options(),
                               makeFileSecretStore(desktop().home().dataHome() + QStringLiteral("/PlumLoft/cloud-auth.json")));
            bool signedIn = false;
            auth.signIn(AuthCredential::google(QStringLiteral("google-id"), QStringLiteral("google-access")),
                        [&](std::optional<AuthUser> user, std::optional<CloudError>) { signedIn = user.has_value(); });
            ASSERT_TRUE(testing::pumpUntil(loop, [&] { return signedIn; })) << "no sign-in with the stand-in";
        }
        Defaults& shared = sharedDefaults();
        shared.setString(QStringLiteral("signInProvider"), QStringLiteral("google.com"));
        shared.setString(QStringLiteral("socialUserId"), kUserId);
        shared.setString(QStringLiteral("socialUserName"), QStringLiteral("Ann Tester"));
        shared.setString(QStringLiteral("signInEmail"), QStringLiteral("ann@example.com"));

        RestDocumentBackend::Options options;
        options.baseUrl = database_.baseUrl();
        options.projectId = database_.projectId();
        options.apiKey = authService_.options().apiKey;
        testing::FakeAccount account(kUserId);
        account.signIn();
        std::optional<Kivo> registered;
        {
            KivoCloudService::Environment environment;
            environment.database =
                std::make_shared<DocumentDatabaseClient>(std::make_shared<RestDocumentBackend>(http, options, nullptr));
            environment.defaults = &shared;
            environment.account = &account;
            environment.deviceName = QStringLiteral("E2E computer");
            KivoCloudService cloud(std::move(environment));
            cloud.registerKivo(focusKivo(), kUserId, [&](Kivo kivo) { registered = std::move(kivo); });
            ASSERT_TRUE(testing::pumpUntil(loop, [&] { return registered.has_value(); }));
            ASSERT_TRUE(testing::pumpUntil(
                loop, [&] { return cloud.busyKivoIds->empty(); }, 5));
        }
        ASSERT_TRUE(registered->cloudDocId) << "the Kivo was not registered in the cloud";
        shared.setData(QString::fromLatin1(kKivoListDefaultsKey), encodeKivoList({*registered}));
        ASSERT_TRUE(shared.synchronize());
    }

    // The Kivo's focus session as the cloud document holds it; none before one was written.
    std::optional<QVariantMap> cloudSession() {
        const auto document = store_->document(KivoDatabaseService::kivoDocument(kKivoId));
        if (!document || !document->contains(QStringLiteral("focusSession"))) {
            return std::nullopt;
        }
        return document->value(QStringLiteral("focusSession")).toMap();
    }

    std::optional<QPoint> pill(const QImage& shot, const QRect& area, std::initializer_list<QRgb> colors) {
        return testing::pillBand(shot, area, colors, std::min(kPillMinWidth, area.width() * 2 / 3), kPillMinHeight);
    }
    std::optional<Window> lengthSheet() { return desktop().windowWhere(testing::sheetOfWidth(kLengthSheetWidth)); }

    plumloft::testing::AuthServiceStandIn authService_{QStringLiteral("uid-1"), QStringLiteral("ann@example.com")};
    std::shared_ptr<EmbeddedDocumentStore> store_{EmbeddedDocumentStore::open()};
    plumloft::testing::DocumentRestServer database_{store_};
};

TEST_F(KivoFocusEndToEndTest, AFocusSessionStartedFromTheKivoCardShowsThePanelWithoutTakingTheFocus) {
    testing::Desktop& desktop = this->desktop();
    signInAndRegister();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(desktop.startApplication());
    ASSERT_TRUE(desktop.waitForLog("First sighting of PL-A1B2C3D4E5F6"));

    // The show-window hotkey asks for the main window; its sidebar's Kivo row shows the list of Kivos.
    ASSERT_TRUE(desktop.key(QStringLiteral("alt+shift+s")));
    const auto main = desktop.focusWindow(testing::isMainWindow);
    ASSERT_TRUE(main) << "no main window\n" << desktop.windowList().toStdString();
    ASSERT_TRUE(desktop.waitForPhrase(testing::sidebarOf(main->frame), QStringLiteral("Websites"))) << "no sidebar";
    ASSERT_TRUE(desktop.click(testing::sidebarRow(main->frame, 1)));

    // The card offers focus once this computer is in the Kivo's range and signed in.
    std::optional<QPoint> start;
    QImage shot;
    const bool offered = eventually([&] {
        shot = desktop.screenshot();
        return (start = pill(shot, main->frame, {kTertiaryDark, kTertiaryLight})).has_value();
    });
    desktop.keep(shot, QStringLiteral("kivo_list"));
    ASSERT_TRUE(offered) << "the Kivo card offers no focus";

    // The main window is in front before the session starts.
    ASSERT_TRUE(eventually([&] { return desktop.session().activeWindow() == main->id; })) << "the main window is not in front";
    ASSERT_TRUE(desktop.click(*start));
    std::optional<Window> sheet;
    ASSERT_TRUE(eventually([&] { return (sheet = lengthSheet()).has_value(); })) << "no length sheet";
    std::optional<QPoint> firstLength;
    ASSERT_TRUE(eventually([&] {
        shot = desktop.screenshot();
        return (firstLength = pill(shot, sheet->frame, {kPrimaryPill})).has_value();
    })) << "the length sheet shows no first length";
    desktop.keep(shot, QStringLiteral("length_sheet"));
    EXPECT_FALSE(cloudSession()) << "nothing is written before a length is picked";

    // The first length (25 minutes): the sheet goes, the session is written, and the panel floats up.
    ASSERT_TRUE(desktop.click(*firstLength));
    ASSERT_TRUE(eventually([&] { return !lengthSheet().has_value(); })) << "the length sheet stays up";
    std::optional<Window> panel;
    ASSERT_TRUE(eventually([&] { return (panel = desktop.windowWhere(testing::isFocusPanel)).has_value(); })) << "no focus panel";
    const uint32_t activeWithPanel = desktop.session().activeWindow();
    desktop.keep(QStringLiteral("focus_panel"));
    EXPECT_LE(panel->frame.y(), 0) << "at the top of the screen";
    EXPECT_NE(activeWithPanel, panel->id) << "the panel took the focus";
    EXPECT_EQ(activeWithPanel, main->id) << "the main window is no longer in front";

    ASSERT_TRUE(desktop.waitForLog("Focus: PL-A1B2C3D4E5F6 session ")) << "no session was started";
    ASSERT_TRUE(desktop.waitForLog("started on this Mac (app, 25 min)")) << "the session was not written";
    const auto written = cloudSession();
    ASSERT_TRUE(written) << "the cloud document holds no session";
    EXPECT_EQ(written->value(QStringLiteral("deviceId")).toString(), kDeviceId);
    EXPECT_EQ(written->value(QStringLiteral("startedBy")).toString(), kUserId);

    // Still in front once the panel has faded in and settled.
    desktop.stillScreen(panel->frame);
    EXPECT_EQ(desktop.session().activeWindow(), main->id) << "the panel took the focus after it showed";
}

}  // namespace
}  // namespace plumloft
