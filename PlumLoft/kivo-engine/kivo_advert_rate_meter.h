#pragma once

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/kivo-engine/kivo_bluetooth_scanner.h"
#include "platform/foundation/date.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

struct KivoAdvertisement;

// How often one Kivo's advertisements arrive and how its signal behaves, over the last `window` seconds and the
// whole capture.
struct KivoAdvertStats {
    QString kivoId;
    // Times and signal strengths of the advertisements of the last 20 s, oldest first.
    std::vector<Date> window;
    std::vector<double> rssiWindow;
    Date firstSeen;
    Date lastSeen;
    qint64 totalSamples = 0;
    // Longest pause between two advertisements without, and with, a sleep between them.
    double longestGap = 0;
    double longestSleepSpanningGap = 0;
    double lastRSSI = 0;

    void record(Date time, bool slept, double rssi, TimeInterval windowSeconds);
    // (count - 1) / span over the window, once it spans at least 1 s.
    std::optional<double> rate() const;
    std::optional<double> medianRSSI() const;
    // (totalSamples - 1) / (lastSeen - firstSeen) over the whole capture, once it spans at least 1 s.
    std::optional<double> sessionRate() const;

    bool operator==(const KivoAdvertStats&) const = default;
};

struct KivoSignalPoint {
    QString id;
    Date time;
    double rssi = 0;
    // The median of this and up to seven earlier raw values; none before there are four.
    std::optional<double> medianRssi;

    bool operator==(const KivoSignalPoint&) const = default;
};

// Measures every Kivo's advertisement rate and signal during a capture, to size the ranging window from real
// radios. It never affects blocking. Main thread; the scanner's callbacks are handed over with RunLoop::post.
class KivoAdvertRateMeter : public ObservableObject, public KivoScanDelegate {
public:
    static constexpr int kHistoryLimit = 600;
    static constexpr TimeInterval kWindowSeconds = 20;
    static constexpr TimeInterval kSilenceTimeout = 12;

    KivoAdvertRateMeter();
    ~KivoAdvertRateMeter() override;
    KivoAdvertRateMeter(const KivoAdvertRateMeter&) = delete;
    KivoAdvertRateMeter& operator=(const KivoAdvertRateMeter&) = delete;

    Published<std::map<QString, KivoAdvertStats>> stats{this};
    Published<std::map<QString, std::vector<KivoSignalPoint>>> history{this};
    Published<bool> bluetoothEnabled{this, false};
    Published<QString> captureLabel{this};

    // From the scanner: only the first advertisement after a sleep, of whichever Kivo, counts as after a sleep.
    void advertisementReceived(const KivoAdvertisement& advertisement) override;
    void bluetoothStateChanged(bool isOn) override;
    // From the system's sleep and wake notifications.
    void willSleep();
    void didWake();

    void record(const KivoAdvertisement& advertisement, bool slept);
    void reset();
    // The slowest window rate of any Kivo.
    std::optional<double> worstRate() const;
    // The plain-text report the debug page copies.
    QString report() const;
    // When the capture started (creation or the last reset) and how often the computer slept since.
    Date startedAt() const { return startedAt_; }
    int sleepCount() const { return sleepCount_; }

private:
    Date startedAt_;
    bool sleptSinceLastSample_ = false;
    int sleepCount_ = 0;
    LivenessToken liveness_;
};

}  // namespace plumloft
