// The real `plumloft` on a private X11 desktop with its radio played from a recorded advertisement file: a paired
// Kivo heard on the desk pauses the application it lists, and a focus session of this computer brings up the
// floating focus panel at the top right without taking the focus from the application in front.
#include <gtest/gtest.h>

#include <QDateTime>

#include "PlumLoft/model/kivo.h"
#include "platform/foundation/defaults.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using testing::eventually;
using testing::Window;

const QString kKivoId = QStringLiteral("PL-A1B2C3D4E5F6");
const QString kDeviceId = QStringLiteral("E2E-COMPUTER");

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

class KivoEndToEndTest : public testing::DesktopTest {
protected:
    KivoEndToEndTest() : DesktopTest({.tray = testing::TrayPlace::bottomLeft, .programs = {QStringLiteral("xeyes")}}) {}

    void SetUp() override {
        sharedDefaults().setBool(QStringLiteral("disableQuit"), false);
        sharedDefaults().setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
        sharedDefaults().setString(QStringLiteral("macDeviceId"), kDeviceId);
        DesktopTest::SetUp();
    }

    // The application with `paired` Kivos and `radio` as what its radio hears, once it plays the recording.
    void start(const std::vector<Kivo>& paired, const QByteArray& radio) {
        sharedDefaults().setData(QString::fromLatin1(kKivoListDefaultsKey), encodeKivoList(paired));
        ASSERT_TRUE(sharedDefaults().synchronize());
        const QString file = desktop().home().path() + QStringLiteral("/radio.jsonl");
        ASSERT_TRUE(testing::writeFile(file, radio));
        desktop().setEnvironment(QStringLiteral("PLUMLOFT_KIVO_SCANNER_REPLAY"), file);
        ASSERT_TRUE(desktop().startApplication());
        ASSERT_TRUE(desktop().waitForLog("Playing Bluetooth recording"));
    }
};

TEST_F(KivoEndToEndTest, AKivoHeardOnTheDeskPausesTheApplicationItLists) {
    start({deskKivo(QStringLiteral("XEyes"))}, recording(10, false));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(desktop().waitForLog("First sighting of PL-A1B2C3D4E5F6"));
    ASSERT_TRUE(desktop().waitForLog("Verdicts changed. Engaged [\"PL-A1B2C3D4E5F6\"]"));
    const uint32_t eyes = desktop().startClientWindow(QStringLiteral("xeyes"));
    ASSERT_NE(eyes, 0u) << "no xeyes window";
    // The application hides xeyes as soon as it is in front, so nothing waits for it to stay there.
    desktop().session().requestActivation(eyes);
    ASSERT_TRUE(desktop().waitForLog("{ APP} Blocking app"));
    EXPECT_TRUE(eventually([&] { return desktop().session().wmState(eyes) == 3; })) << "xeyes was not hidden";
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
    ASSERT_FALSE(HasFatalFailure());
    const uint32_t eyes = desktop().startClientWindow(QStringLiteral("xeyes"));
    ASSERT_NE(eyes, 0u) << "no xeyes window";
    ASSERT_TRUE(desktop().focus(eyes));
    ASSERT_TRUE(desktop().waitForLog("First sighting of PL-A1B2C3D4E5F6"));
    ASSERT_TRUE(desktop().waitForLog("Bluetooth unavailable. Modes: PL-A1B2C3D4E5F6=keepState"));
    std::optional<Window> panel;
    ASSERT_TRUE(eventually([&] { return (panel = desktop().windowWhere(testing::isFocusPanel)).has_value(); }))
        << "no focus panel";
    EXPECT_LE(panel->frame.y(), 0) << "at the top of the screen";
    EXPECT_EQ(desktop().session().activeWindow(), eyes) << "the panel took the focus";
    desktop().keep(desktop().stillScreen(panel->frame), QStringLiteral("focus_panel"));
    EXPECT_EQ(desktop().session().activeWindow(), eyes) << "the panel took the focus once it had faded in";
}

}  // namespace
}  // namespace plumloft
