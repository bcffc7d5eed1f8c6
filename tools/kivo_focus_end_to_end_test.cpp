// The real `plumloft` on a private X11 desktop, signed in to loopback stand-ins of the cloud services, with a
// Kivo registered there and heard on the desk from a recorded advertisement file: the Kivo page's card offers
// focus, a length picked in its sheet starts a session that reaches the cloud document, and the floating focus
// panel comes up at the top right without taking the focus from the window in front.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>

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
#include "platform/foundation/testing/temporary_home.h"
#include "platform/network/curl_http_client.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::Geometry;
using testing::XvfbSession;

const QString kKivoId = QStringLiteral("PL-A1B2C3D4E5F6");
const QString kDeviceId = QStringLiteral("E2E-COMPUTER");
const QString kUserId = QStringLiteral("U1");
constexpr int kScreenWidth = 1280;
constexpr int kPanelWidth = 364;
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

class KivoFocusEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool", "trayer"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        ASSERT_TRUE(testing::startTray(session_, QStringLiteral("bottom"), QStringLiteral("left")));
        auto environment = testing::applicationEnvironment(session_, home_.path());
        ASSERT_TRUE(environment);
        // The Kivo on the desk about a metre away, over and over.
        environment->insert(QStringLiteral("PLUMLOFT_KIVO_SCANNER_REPLAY"),
                            plumloft::testing::sourceDir() + QStringLiteral("/PlumLoft/kivo-engine/testdata/kivo_on_desk.jsonl"));
        // The cloud services of this test: the authentication service and the document database on 127.0.0.1.
        const RestCloudAuth::Options auth = authService_.options();
        environment->insert(QStringLiteral("PLUMLOFT_CLOUD_PROJECT_ID"), database_.projectId());
        environment->insert(QStringLiteral("PLUMLOFT_CLOUD_API_KEY"), auth.apiKey);
        environment->insert(QStringLiteral("PLUMLOFT_CLOUD_DATABASE_URL"), database_.baseUrl().toString());
        environment->insert(QStringLiteral("PLUMLOFT_CLOUD_IDENTITY_URL"), auth.identityBaseUrl.toString());
        environment->insert(QStringLiteral("PLUMLOFT_CLOUD_TOKEN_URL"), auth.tokenBaseUrl.toString());
        app_.setProcessEnvironment(*environment);
        app_.setProcessChannelMode(QProcess::MergedChannels);

        Defaults& shared = sharedDefaults();
        testing::seedReturningUser(shared);
        shared.setString(QStringLiteral("macDeviceId"), kDeviceId);
        shots_ = QDir(plumloft::testing::binaryDir()).filePath(QStringLiteral("tests/kivo_focus_end_to_end_test.shots"));
        QDir().mkpath(shots_);
    }

    void TearDown() override {
        testing::endApplication(app_);
        if (HasFailure()) {
            std::fprintf(stderr, "plumloft said:\n%s\nlog:\n%s\n", app_.readAll().constData(),
                         plumloft::testing::readFile(home_.logFilePath()).constData());
        }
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
                               makeFileSecretStore(home_.dataHome() + QStringLiteral("/PlumLoft/cloud-auth.json")));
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

    QByteArray log() const { return plumloft::testing::readFile(home_.logFilePath()); }
    bool waitForLog(const QByteArray& text, int milliseconds = 30000) {
        return eventually([&] { return log().contains(text) || app_.state() == QProcess::NotRunning; }, milliseconds) &&
               log().contains(text);
    }
    bool click(QPoint at) { return testing::click(session_, at); }
    std::optional<QPoint> pill(const QImage& shot, const QRect& area, std::initializer_list<QRgb> colors) {
        return testing::pillBand(shot, area, colors, std::min(kPillMinWidth, area.width() * 2 / 3), kPillMinHeight);
    }
    // The application's visible windows named `name` (a regular expression) whose frame passes `fits`.
    std::optional<std::pair<uint32_t, Geometry>> window(const QString& name, const std::function<bool(const Geometry&)>& fits) {
        const auto out = session_.run(QStringLiteral("xdotool"),
                                      {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                                       QString::number(app_.processId()), QStringLiteral("--name"), name});
        for (const QByteArray& line : out.value_or(QByteArray()).split('\n')) {
            const uint32_t id = line.trimmed().toUInt();
            if (const auto frame = testing::geometryOnRoot(session_, id); id != 0 && frame && fits(*frame)) {
                return std::pair(id, *frame);
            }
        }
        return std::nullopt;
    }
    // The main window, told from the status item's window (also "PlumLoft") by its size.
    std::optional<std::pair<uint32_t, Geometry>> mainWindow() {
        return window(QStringLiteral("^PlumLoft$"), [](const Geometry& g) { return g.width > 600; });
    }
    std::optional<std::pair<uint32_t, Geometry>> lengthSheet() {
        return window(QStringLiteral(".*"), [](const Geometry& g) { return g.width == kLengthSheetWidth; });
    }
    // The floating panel: the panel's width, its right part at the screen's edge.
    std::optional<std::pair<uint32_t, Geometry>> focusPanel() {
        return window(QStringLiteral(".*"),
                      [](const Geometry& g) { return g.width == kPanelWidth && g.x + g.width >= kScreenWidth; });
    }
    void keep(const QImage& shot, const QString& name) { shot.save(QDir(shots_).filePath(name + QStringLiteral(".png"))); }

    plumloft::testing::TemporaryHome home_;
    XvfbSession session_;
    QProcess app_;
    QString shots_;
    plumloft::testing::AuthServiceStandIn authService_{QStringLiteral("uid-1"), QStringLiteral("ann@example.com")};
    std::shared_ptr<EmbeddedDocumentStore> store_{EmbeddedDocumentStore::open()};
    plumloft::testing::DocumentRestServer database_{store_};
};

TEST_F(KivoFocusEndToEndTest, AFocusSessionStartedFromTheKivoCardShowsThePanelWithoutTakingTheFocus) {
    signInAndRegister();
    ASSERT_FALSE(HasFatalFailure());
    app_.start(plumloft::testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
    ASSERT_TRUE(app_.waitForStarted(10000));
    ASSERT_TRUE(waitForLog("Status item uses popover"));
    ASSERT_TRUE(waitForLog("First sighting of PL-A1B2C3D4E5F6"));

    // The show-window hotkey asks for the main window; its sidebar's Kivo row shows the list of Kivos.
    ASSERT_TRUE(session_.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+shift+s")}).has_value());
    std::optional<std::pair<uint32_t, Geometry>> main;
    ASSERT_TRUE(eventually([&] { return (main = mainWindow()).has_value(); })) << "no main window";
    testing::runEventsFor(1000);
    const Geometry frame = main->second;
    const QRect page(frame.x, frame.y, frame.width, frame.height);

    // The card offers focus once this computer is in the Kivo's range and signed in; a loaded machine may still be
    // laying the window out when the first click comes, so click the row again after a while.
    std::optional<QPoint> start;
    QImage shot;
    for (int attempt = 0; attempt < 6 && !start; ++attempt) {
        ASSERT_TRUE(click(
            {frame.x + testing::kSidebarFirstRow.x(), frame.y + testing::kSidebarFirstRow.y() + testing::kSidebarRowPitch}));
        eventually(
            [&] {
                shot = session_.screenshot();
                return (start = pill(shot, page, {kTertiaryDark, kTertiaryLight})).has_value();
            },
            5000);
    }
    keep(shot, QStringLiteral("kivo_list"));
    ASSERT_TRUE(start) << "the Kivo card offers no focus";

    // The main window is in front before the session starts.
    ASSERT_TRUE(eventually([&] { return session_.activeWindow() == main->first; }, 5000)) << "the main window is not in front";
    ASSERT_TRUE(click(*start));
    std::optional<std::pair<uint32_t, Geometry>> sheet;
    ASSERT_TRUE(eventually([&] { return (sheet = lengthSheet()).has_value(); }, 10000)) << "no length sheet";
    const QRect sheetArea(sheet->second.x, sheet->second.y, sheet->second.width, sheet->second.height);
    std::optional<QPoint> firstLength;
    ASSERT_TRUE(eventually(
        [&] {
            shot = session_.screenshot();
            return (firstLength = pill(shot, sheetArea, {kPrimaryPill})).has_value();
        },
        10000))
        << "the length sheet shows no first length";
    keep(shot, QStringLiteral("length_sheet"));
    EXPECT_FALSE(cloudSession()) << "nothing is written before a length is picked";

    // The first length (25 minutes): the sheet goes, the session is written, and the panel floats up.
    ASSERT_TRUE(click(*firstLength));
    ASSERT_TRUE(eventually([&] { return !lengthSheet().has_value(); }, 10000)) << "the length sheet stays up";
    std::optional<std::pair<uint32_t, Geometry>> panel;
    ASSERT_TRUE(eventually([&] { return (panel = focusPanel()).has_value(); }, 20000)) << "no focus panel";
    const uint32_t activeWithPanel = session_.activeWindow();
    keep(session_.screenshot(), QStringLiteral("focus_panel"));
    EXPECT_LE(panel->second.y, 0) << "at the top of the screen";
    EXPECT_NE(activeWithPanel, panel->first) << "the panel took the focus";
    EXPECT_EQ(activeWithPanel, main->first) << "the main window is no longer in front";

    ASSERT_TRUE(waitForLog("Focus: PL-A1B2C3D4E5F6 session ")) << "no session was started";
    ASSERT_TRUE(waitForLog("started on this Mac (app, 25 min)")) << "the session was not written";
    const auto written = cloudSession();
    ASSERT_TRUE(written) << "the cloud document holds no session";
    EXPECT_EQ(written->value(QStringLiteral("deviceId")).toString(), kDeviceId);
    EXPECT_EQ(written->value(QStringLiteral("startedBy")).toString(), kUserId);

    // Still in front a while later, once the panel has settled.
    testing::runEventsFor(1000);
    EXPECT_EQ(session_.activeWindow(), main->first) << "the panel took the focus after it showed";
}

}  // namespace
}  // namespace plumloft
