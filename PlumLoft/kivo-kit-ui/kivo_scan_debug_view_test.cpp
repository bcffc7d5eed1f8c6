#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_view.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-engine/kivo_advert_rate_meter.h"
#include "PlumLoft/kivo-engine/kivo_advertisement.h"
#include "PlumLoft/kivo-engine/kivo_two_scanner_probe.h"
#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_gallery.h"
#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_session.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/bluetooth/fake_bluetooth.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/pasteboard/fake_pasteboard.h"

namespace plumloft {
namespace {

using namespace viewkit;
using viewkit::testing::HeadlessHost;
using viewkit::testing::Query;

class KivoScanDebugViewTest : public ::testing::Test {
protected:
    KivoScanDebugViewTest() {
        plumloft::testing::registerScreenResources();
        KivoScanDebugSession::resetScanStoppedByUserForTesting();
    }
    ~KivoScanDebugViewTest() override { KivoScanDebugSession::resetScanStoppedByUserForTesting(); }

    std::unique_ptr<HeadlessHost> show(ColorScheme scheme = ColorScheme::Dark) {
        auto host = std::make_unique<HeadlessHost>(
            [this] {
                return Make<KivoScanDebugView>(session_).background(*themeOf(EnvironmentValues()).mainThemeBackgroundColor);
            },
            QSizeF(720, 1000), plumloft::testing::appEnvironment(scheme));
        return host;
    }
    void hear(const QString& kivoId, double rssi) {
        KivoAdvertisement advertisement;
        advertisement.kivoId = kivoId;
        advertisement.rssi = rssi;
        advertisement.timestamp = loop_.now();
        session_->meter().record(advertisement, false);
    }
    bool shown(const char* id, HeadlessHost& host) { return host.findId(QString::fromLatin1(id)).exists(); }

    plumloft::testing::TemporaryHome home_;
    ManualRunLoop loop_{Date::fromSecondsSince1970(1'772'449'200.0)};
    plumloft::testing::FakeBluetoothService bluetooth_;
    KivoTwoScannerProbe probe_{&bluetooth_, loop_.clock()};
    std::shared_ptr<KivoScanDebugSession> session_ = std::make_shared<KivoScanDebugSession>(&bluetooth_, &probe_);
};

TEST_F(KivoScanDebugViewTest, BeforeAnythingIsHeardThePageSaysWhetherItListens) {
    auto host = show();
    EXPECT_TRUE(*session_->isScanning) << "showing the page starts its scan";
    EXPECT_TRUE(host->findText(QStringLiteral("Listening. Nothing heard yet.")).exists());
    EXPECT_EQ(host->findId(QStringLiteral("kivoScanStatus")).text(), QStringLiteral("Bluetooth off"));
    bluetooth_.created.back()->setState(BluetoothState::poweredOn);
    loop_.runUntilIdle();
    host->update();
    EXPECT_EQ(host->findId(QStringLiteral("kivoScanStatus")).text(), QStringLiteral("Scanning"));

    host->findText(QStringLiteral("Stop scanning")).tap();
    EXPECT_TRUE(host->findText(QStringLiteral("Start scanning to discover Kivos in range.")).exists());
    EXPECT_EQ(host->findId(QStringLiteral("kivoScanStatus")).text(), QStringLiteral("Idle"));
    EXPECT_TRUE(host->findText(QStringLiteral("Start scanning")).exists());
    EXPECT_FALSE(shown("kivoScanChartCard", *host));
    EXPECT_FALSE(shown("kivoScanSuggestion", *host));
    EXPECT_TRUE(KivoScanDebugSession::scanStoppedByUser());
}

TEST_F(KivoScanDebugViewTest, TheChartNeedsTwoPointsAndOffersAChoiceOnceTwoKivosAreHeard) {
    auto host = show();
    hear(QStringLiteral("PL-000000000001"), -60);
    host->update();
    EXPECT_TRUE(shown("kivoScanCard.PL-000000000001", *host));
    EXPECT_FALSE(shown("kivoScanChartCard", *host)) << "one point draws no line";
    EXPECT_FALSE(shown("kivoScanSuggestion", *host)) << "no rate yet";

    loop_.advance(1);
    hear(QStringLiteral("PL-000000000001"), -61);
    loop_.advance(1);
    hear(QStringLiteral("PL-000000000001"), -59);
    host->update();
    ASSERT_TRUE(shown("kivoScanChartCard", *host));
    EXPECT_TRUE(host->find(Query::text(QStringLiteral("PL-000000000001"))).exists());
    EXPECT_TRUE(shown("kivoScanSuggestion", *host)) << "a window rate of 1 Hz";
    EXPECT_TRUE(host->findText(QStringLiteral("Even a 5-sample window cannot refill inside half the timeout at this rate. "
                                              "Lengthen the silence timeout rather than shrinking the window below 5."))
                    .exists() == false)
        << "1 Hz refills five samples within six seconds";

    hear(QStringLiteral("PL-000000000002"), -48);
    host->update();
    EXPECT_TRUE(shown("kivoScanCard.PL-000000000002", *host));
    EXPECT_FALSE(shown("kivoScanChartCard", *host)) << "the strongest Kivo is charted, and it has one point";
}

TEST_F(KivoScanDebugViewTest, CopyingShowsCopiedForASecondAndAHalf) {
    FakePasteboard pasteboard;
    auto host = show();
    host->findText(QStringLiteral("Copy report")).tap();
    EXPECT_TRUE(host->findText(QStringLiteral("Copied")).exists());
    EXPECT_TRUE(pasteboard.string()->startsWith(QStringLiteral("Kivo advert rate capture \u2014 (unlabeled)")));
    host->advance(1.5);
    EXPECT_TRUE(host->findText(QStringLiteral("Copy report")).exists());
}

TEST_F(KivoScanDebugViewTest, TheSwitchRunsTheSecondScannerProbe) {
    auto host = show();
    // The switch turns where its knob is, at the right end of the row.
    const auto flip = [&] {
        host->tap(host->findLabel(QStringLiteral("Second scanner probe")).frame().topRight() + QPointF(-10, 9));
    };
    flip();
    EXPECT_TRUE(*probe_.isRunning);
    EXPECT_EQ(host->findLabel(QStringLiteral("Second scanner probe")).accessibilityValue(), QStringLiteral("On"));
    flip();
    EXPECT_FALSE(*probe_.isRunning);
    probe_.start();
    host->update();
    EXPECT_EQ(host->findLabel(QStringLiteral("Second scanner probe")).accessibilityValue(), QStringLiteral("On"))
        << "the switch follows the probe when it is started elsewhere";
}

TEST_F(KivoScanDebugViewTest, TheProbesComparisonIsShownNotOnlyLogged) {
    auto host = show();
    EXPECT_FALSE(shown("kivoScanProbeResult", *host)) << "nothing while the probe is off";
    probe_.start();
    host->update();
    EXPECT_EQ(host->findId(QStringLiteral("kivoScanProbeResult")).text(),
              QStringLiteral("No comparison yet: one comes each minute in which a Kivo was heard."));

    KivoAdvertisement heard;
    heard.kivoId = QStringLiteral("PL-000000000001");
    heard.rssi = -60;
    heard.timestamp = loop_.now();
    probe_.recordPrimary(heard);
    probe_.advertisementReceived(heard);
    ASSERT_TRUE(probe_.summary());
    host->update();
    const QString result = QStringLiteral("Two-scanner probe: second=1 primary=1 matched=1 uniqueToSecond=0");
    EXPECT_EQ(host->findId(QStringLiteral("kivoScanProbeResult")).text(), result);
    probe_.stop();
    host->update();
    EXPECT_EQ(host->findId(QStringLiteral("kivoScanProbeResult")).text(), result) << "kept to be read after stopping";
}

TEST_F(KivoScanDebugViewTest, GoldenPictures) {
    struct Case {
        const char* name;
        ColorScheme scheme;
        bool capture;
    };
    for (const Case& c :
         {Case{"kivo_scan_capture_dark", ColorScheme::Dark, true}, Case{"kivo_scan_empty_dark", ColorScheme::Dark, false}}) {
        session_ = std::make_shared<KivoScanDebugSession>(&bluetooth_, &probe_);
        if (c.capture) {
            recordKivoScanSample(session_->meter(), loop_.now());
            session_->meter().captureLabel.set(QStringLiteral("desk, door closed"));
        }
        auto host = show(c.scheme);
        plumloft::testing::expectMatchesGolden(*host, __FILE__, QString::fromLatin1(c.name), 1.0);
    }
}

}  // namespace
}  // namespace plumloft
