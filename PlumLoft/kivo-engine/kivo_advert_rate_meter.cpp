#include "PlumLoft/kivo-engine/kivo_advert_rate_meter.h"

#include <QStringList>
#include <algorithm>
#include <cstddef>

#include "PlumLoft/kivo-engine/kivo_advertisement.h"
#include "PlumLoft/kivo-engine/kivo_ranging.h"
#include "PlumLoft/kivo-engine/kivo_window_suggestion.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"
#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

constexpr int kMedianSpan = 8;
constexpr int kMedianMinimum = 4;
const QString kDash = QStringLiteral("\u2014");

QString formatted(const char* format, double value) {
    return QString::asprintf(format, value);
}

QString orDash(const std::optional<double>& value, const char* format) {
    return value ? formatted(format, *value) : kDash;
}

}  // namespace

void KivoAdvertStats::record(Date time, bool slept, double rssi, TimeInterval windowSeconds) {
    const double gap = time - lastSeen;
    if (totalSamples > 0) {
        double& longest = slept ? longestSleepSpanningGap : longestGap;
        longest = std::max(longest, gap);
    }
    ++totalSamples;
    lastSeen = time;
    lastRSSI = rssi;
    window.push_back(time);
    rssiWindow.push_back(rssi);
    size_t stale = 0;
    while (stale < window.size() && window[stale] < time - windowSeconds) {
        ++stale;
    }
    window.erase(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(stale));
    rssiWindow.erase(rssiWindow.begin(), rssiWindow.begin() + static_cast<std::ptrdiff_t>(stale));
}

std::optional<double> KivoAdvertStats::rate() const {
    if (window.size() < 2) {
        return std::nullopt;
    }
    const double span = window.back() - window.front();
    if (span < 1.0) {
        return std::nullopt;
    }
    return static_cast<double>(window.size() - 1) / span;
}

std::optional<double> KivoAdvertStats::medianRSSI() const {
    return rssiWindow.empty() ? std::nullopt : std::optional<double>(windowMedian(rssiWindow));
}

std::optional<double> KivoAdvertStats::sessionRate() const {
    const double span = lastSeen - firstSeen;
    if (span < 1.0 || totalSamples < 2) {
        return std::nullopt;
    }
    return static_cast<double>(totalSamples - 1) / span;
}

KivoAdvertRateMeter::KivoAdvertRateMeter() : startedAt_(Clock::current().now()) {}

KivoAdvertRateMeter::~KivoAdvertRateMeter() = default;

void KivoAdvertRateMeter::advertisementReceived(const KivoAdvertisement& advertisement) {
    const bool slept = sleptSinceLastSample_;
    sleptSinceLastSample_ = false;
    RunLoop::main().post([alive = liveness_.watch(), this, advertisement, slept] {
        if (alive.alive()) {
            record(advertisement, slept);
        }
    });
}

void KivoAdvertRateMeter::bluetoothStateChanged(bool isOn) {
    RunLoop::main().post([alive = liveness_.watch(), this, isOn] {
        if (alive.alive()) {
            bluetoothEnabled.set(isOn);
        }
    });
}

void KivoAdvertRateMeter::willSleep() {
    sleptSinceLastSample_ = true;
    ++sleepCount_;
    log(LogCategory::KIVO, QStringLiteral("System sleeping - BLE will stop until wake"));
}

void KivoAdvertRateMeter::didWake() {
    log(LogCategory::KIVO, QStringLiteral("System woke - ranging state should be treated as cold"));
}

void KivoAdvertRateMeter::record(const KivoAdvertisement& advertisement, bool slept) {
    auto allStats = stats.get();
    auto found = allStats.find(advertisement.kivoId);
    if (found == allStats.end()) {
        KivoAdvertStats fresh;
        fresh.kivoId = advertisement.kivoId;
        fresh.firstSeen = advertisement.timestamp;
        fresh.lastSeen = advertisement.timestamp;
        fresh.lastRSSI = advertisement.rssi;
        found = allStats.emplace(advertisement.kivoId, std::move(fresh)).first;
    }
    found->second.record(advertisement.timestamp, slept, advertisement.rssi, kWindowSeconds);
    stats.set(std::move(allStats));

    auto allHistory = history.get();
    std::vector<KivoSignalPoint>& points = allHistory[advertisement.kivoId];
    // From the raw values of the earlier points, never from their medians.
    std::vector<double> values;
    for (size_t i = points.size() > kMedianSpan - 1 ? points.size() - (kMedianSpan - 1) : 0; i < points.size(); ++i) {
        values.push_back(points[i].rssi);
    }
    values.push_back(advertisement.rssi);
    KivoSignalPoint point;
    point.id = uuidString(makeUuid());
    point.time = advertisement.timestamp;
    point.rssi = advertisement.rssi;
    if (values.size() >= kMedianMinimum) {
        point.medianRssi = windowMedian(values);
    }
    points.push_back(std::move(point));
    if (points.size() > kHistoryLimit) {
        points.erase(points.begin(), points.end() - kHistoryLimit);
    }
    history.set(std::move(allHistory));
}

void KivoAdvertRateMeter::reset() {
    stats.set({});
    history.set({});
    startedAt_ = Clock::current().now();
    sleepCount_ = 0;
    sleptSinceLastSample_ = false;
}

std::optional<double> KivoAdvertRateMeter::worstRate() const {
    std::optional<double> worst;
    for (const auto& [id, entry] : stats.get()) {
        if (const auto rate = entry.rate(); rate && (!worst || *rate < *worst)) {
            worst = rate;
        }
    }
    return worst;
}

QString KivoAdvertRateMeter::report() const {
    QStringList lines;
    lines << QStringLiteral("Kivo advert rate capture \u2014 ") +
                 (captureLabel->isEmpty() ? QStringLiteral("(unlabeled)") : captureLabel.get());
    const auto elapsed = static_cast<qint64>(Clock::current().now() - startedAt_);
    lines << QStringLiteral("elapsed %1s, sleeps %2, bluetooth %3")
                 .arg(elapsed)
                 .arg(sleepCount_)
                 .arg(bluetoothEnabled.get() ? QStringLiteral("on") : QStringLiteral("off"));
    lines << QString();
    for (const auto& [id, entry] : stats.get()) {
        const auto session = entry.sessionRate();
        lines << id + QStringLiteral("  samples %1  rate ").arg(entry.totalSamples) + orDash(entry.rate(), "%.2f Hz") +
                     QStringLiteral(" (session ") + orDash(session, "%.2f Hz") + QStringLiteral(")  median ") +
                     orDash(entry.medianRSSI(), "%.0f dBm") + QStringLiteral("  last ") + formatted("%.0f", entry.lastRSSI) +
                     QStringLiteral(" dBm");
        lines << formatted("    longest radio gap %.1fs", entry.longestGap) +
                     (entry.longestSleepSpanningGap > 0
                          ? formatted(", longest sleep-spanning gap %.0fs", entry.longestSleepSpanningGap)
                          : QString());
    }
    if (const auto worst = worstRate()) {
        const KivoWindowSuggestion suggestion(*worst, kSilenceTimeout);
        lines << QString();
        lines << QString::asprintf("Recommended for a %.0fs silence timeout, from the worst rate %.2f Hz:", kSilenceTimeout,
                                   *worst);
        lines << QString::asprintf("    minFill = %lld, N = %lld, refill \u2248 %.1fs",
                                   static_cast<long long>(suggestion.minFill), static_cast<long long>(suggestion.windowSize),
                                   suggestion.refillSeconds);
        if (suggestion.refillWarning) {
            lines << QStringLiteral("    WARNING: even a 5-sample window cannot refill inside half the")
                  << QStringLiteral("    timeout at this rate. Lengthen the silence timeout rather than")
                  << QStringLiteral("    shrinking the window below 5.");
        }
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace plumloft
