// The real `plumloft` on a private X11 desktop with its radio played from a recorded advertisement file: a paired
// Kivo heard on the desk pauses the application it lists, and a focus session of this computer brings up the
// floating focus panel at the top right without taking the focus from the application in front.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "PlumLoft/model/kivo.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/x11/testing/xvfb_session.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::XvfbSession;

const QString kKivoId = QStringLiteral("PL-A1B2C3D4E5F6");
const QString kDeviceId = QStringLiteral("E2E-COMPUTER");
constexpr int kScreenWidth = 1280;
constexpr int kPanelWidth = 364;

// The Kivo advertising about a metre away twice a second for `seconds`, then, when asked, the radio going off.
QByteArray recording(int seconds, bool radioOffAfter) {
    QByteArray text = "{\"at\": 0, \"state\": \"poweredOn\"}\n";
    for (int i = 1; i <= seconds * 2; ++i) {
        text += QStringLiteral(
                    "{\"at\": %1, \"peripheral\": \"C0:FF:EE:00:00:01\", \"rssi\": -58, \"serviceData\": "
                    "{\"FEAA\": \"00EE00112233445566778899A1B2C3D4E5F60000\"}}\n")
                    .arg(i * 0.5)
                    .toUtf8();
    }
    if (radioOffAfter) {
        text += QStringLiteral("{\"at\": %1, \"state\": \"poweredOff\"}\n").arg(seconds + 1).toUtf8();
    } else {
        text += "{\"loop\": 0.5}\n";
    }
    return text;
}

Kivo deskKivo(const QString& listedApp) {
    Kivo kivo;
    kivo.id = kKivoId;
    kivo.name = QStringLiteral("Desk");
    kivo.modeRaw = QStringLiteral("inside");
    kivo.radiusMeters = 2.4;
    kivo.apps = {BlockedAppInfo::make(QString(), listedApp, listedApp)};
    return kivo;
}

class KivoEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xdotool", "xeyes", "trayer"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        ASSERT_TRUE(testing::startTray(session_, QStringLiteral("bottom"), QStringLiteral("left")));
        const auto environment = testing::applicationEnvironment(session_, home_.path());
        ASSERT_TRUE(environment);
        environment_ = *environment;
        sharedDefaults().setBool(QStringLiteral("disableQuit"), false);
        sharedDefaults().setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
        sharedDefaults().setString(QStringLiteral("macDeviceId"), kDeviceId);
    }

    void TearDown() override {
        testing::endApplication(app_);
        if (HasFailure()) {
            std::fprintf(stderr, "plumloft said:\n%s\nlog:\n%s\n", app_.readAllStandardOutput().constData(),
                         plumloft::testing::readFile(home_.logFilePath()).constData());
        }
    }

    void start(const std::vector<Kivo>& paired, const QByteArray& radio) {
        sharedDefaults().setData(QString::fromLatin1(kKivoListDefaultsKey), encodeKivoList(paired));
        ASSERT_TRUE(sharedDefaults().synchronize());
        const QString file = home_.path() + QStringLiteral("/radio.jsonl");
        ASSERT_TRUE(plumloft::testing::writeFile(file, radio));
        QProcessEnvironment environment = environment_;
        environment.insert(QStringLiteral("PLUMLOFT_KIVO_SCANNER_REPLAY"), file);
        app_.setProcessEnvironment(environment);
        app_.setProcessChannelMode(QProcess::MergedChannels);
        app_.start(plumloft::testing::binaryDir() + QStringLiteral("/bin/plumloft"), {});
        ASSERT_TRUE(app_.waitForStarted(10000));
    }

    // xeyes started and given the focus; with `staysInFront` false something may take the focus at once.
    uint32_t eyesInFront(bool staysInFront = true) {
        session_.startClient(QStringLiteral("xeyes"));
        EXPECT_TRUE(eventually([&] { return session_.clientWindow(QStringLiteral("xeyes")) != 0; }));
        const uint32_t eyes = session_.clientWindow(QStringLiteral("xeyes"));
        session_.run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QString::number(eyes)});
        if (staysInFront) {
            EXPECT_TRUE(eventually([&] { return session_.activeWindow() == eyes; }));
        }
        return eyes;
    }

    QByteArray log() const { return plumloft::testing::readFile(home_.logFilePath()); }
    bool waitForLog(const QByteArray& text, int milliseconds = 30000) {
        return eventually([&] { return log().contains(text) || app_.state() == QProcess::NotRunning; }, milliseconds) &&
               log().contains(text);
    }
    // A visible window of the application of the panel's width whose right part reaches the screen's edge.
    std::optional<testing::Geometry> panelWindow() {
        const auto out = session_.run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                                  QStringLiteral("--pid"), QString::number(app_.processId())});
        for (const QByteArray& line : out.value_or(QByteArray()).split('\n')) {
            if (line.trimmed().isEmpty()) {
                continue;
            }
            const auto g = testing::geometryOnRoot(session_, line.trimmed().toUInt());
            if (g && g->width == kPanelWidth && g->x + g->width >= kScreenWidth) {
                return g;
            }
        }
        return std::nullopt;
    }

    plumloft::testing::TemporaryHome home_;
    XvfbSession session_;
    QProcessEnvironment environment_;
    QProcess app_;
};

TEST_F(KivoEndToEndTest, AKivoHeardOnTheDeskPausesTheApplicationItLists) {
    start({deskKivo(QStringLiteral("XEyes"))}, recording(10, false));
    ASSERT_TRUE(waitForLog("Playing Bluetooth recording"));
    ASSERT_TRUE(waitForLog("Status item uses popover"));
    ASSERT_TRUE(waitForLog("First sighting of PL-A1B2C3D4E5F6"));
    ASSERT_TRUE(waitForLog("Verdicts changed. Engaged [\"PL-A1B2C3D4E5F6\"]"));
    const uint32_t eyes = eyesInFront(false);
    ASSERT_TRUE(waitForLog("{ APP} Blocking app"));
    EXPECT_TRUE(eventually([&] { return session_.wmState(eyes) == 3; })) << "xeyes was not hidden";
}

TEST_F(KivoEndToEndTest, AFocusSessionShowsThePanelWithoutTakingTheFocus) {
    Kivo kivo = deskKivo(QStringLiteral("org.example.Nothing"));
    KivoFocusSession session;
    session.id = QStringLiteral("S-E2E");
    session.startedAt = static_cast<qint64>(QDateTime::currentSecsSinceEpoch());
    session.endsAt = session.startedAt + 25 * 60;
    session.lengthMinutes = 25;
    session.deviceId = kDeviceId;
    kivo.focusSession = session;
    start({kivo}, recording(6, true));
    ASSERT_TRUE(waitForLog("Status item uses popover"));
    const uint32_t eyes = eyesInFront();
    ASSERT_TRUE(waitForLog("First sighting of PL-A1B2C3D4E5F6"));
    ASSERT_TRUE(waitForLog("Bluetooth unavailable. Modes: PL-A1B2C3D4E5F6=keepState"));
    std::optional<testing::Geometry> panel;
    ASSERT_TRUE(eventually([&] { return (panel = panelWindow()).has_value(); }, 20000)) << "no focus panel";
    EXPECT_LE(panel->y, 0) << "at the top of the screen";
    EXPECT_EQ(session_.activeWindow(), eyes) << "the panel took the focus";
    const QString shots = QDir(plumloft::testing::binaryDir()).filePath(QStringLiteral("tests/kivo_end_to_end_test.shots"));
    QDir().mkpath(shots);
    testing::runEventsFor(500);
    EXPECT_TRUE(session_.screenshot().save(QDir(shots).filePath(QStringLiteral("focus_panel.png"))));
}

}  // namespace
}  // namespace plumloft
