#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_gallery.h"

#include <cmath>

#include "PlumLoft/kivo-engine/kivo_advert_rate_meter.h"
#include "PlumLoft/kivo-engine/kivo_advertisement.h"
#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_session.h"
#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_view.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "platform/foundation/clock.h"

namespace plumloft {

using namespace viewkit;

namespace {

void hear(KivoAdvertRateMeter& meter, const QString& kivoId, Date at, double rssi, bool slept = false) {
    KivoAdvertisement advertisement;
    advertisement.kivoId = kivoId;
    advertisement.rssi = rssi;
    advertisement.timestamp = at;
    meter.record(advertisement, slept);
}

View page(bool withCapture, ColorScheme scheme) {
    auto session = std::make_shared<KivoScanDebugSession>(nullptr, nullptr);
    if (withCapture) {
        recordKivoScanSample(session->meter(), Clock::current().now());
        session->startScanning();
    }
    return Make<KivoScanDebugView>(session)
        .background(*themeOf(EnvironmentValues()).mainThemeBackgroundColor)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .preferredColorScheme(scheme);
}

}  // namespace

void recordKivoScanSample(KivoAdvertRateMeter& meter, Date end) {
    const QString desk = QStringLiteral("PL-A1B2C3D4E5F6");
    const QString hall = QStringLiteral("PL-0C0FFEE0B0A7");
    const Date start = end - 40;
    for (int i = 0; i < 80; ++i) {
        // Someone walks away from the desk and back: the signal dips for a few seconds in the middle.
        const double walk = (i > 34 && i < 50) ? -14 * std::sin((i - 34) * M_PI / 16) : 0;
        hear(meter, desk, start + i * 0.5, -56 + walk + ((i * 7) % 5) - 2);
    }
    // The one in the hall every two seconds, with the computer asleep for a while in between.
    for (int i = 0; i < 6; ++i) {
        hear(meter, hall, start + i * 2.0, -78 - (i % 3));
    }
    meter.willSleep();
    for (int i = 0; i < 9; ++i) {
        hear(meter, hall, start + 24 + i * 2.0, -80 + (i % 3), i == 0);
    }
    meter.bluetoothStateChanged(true);
}

std::vector<GalleryEntry> kivoScanDebugGalleryEntries() {
    return {{QStringLiteral("Kivo scan: capture (light)"), [] { return page(true, ColorScheme::Light); }},
            {QStringLiteral("Kivo scan: capture (dark)"), [] { return page(true, ColorScheme::Dark); }},
            {QStringLiteral("Kivo scan: nothing heard (dark)"), [] { return page(false, ColorScheme::Dark); }}};
}

}  // namespace plumloft
