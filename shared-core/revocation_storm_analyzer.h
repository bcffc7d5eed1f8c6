#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"

namespace plumloft::RevocationStormAnalyzer {

// Tells the burst of interval ends that follows a withdrawn screen-time authorisation (a storm) apart from
// ordinary interval ends, then confirms or refutes the collapse from what the caller observed afterwards.
// Reads no clock or store: the caller passes the time, flags, remembered times and thresholds.

struct Config {
    qint64 stormThreshold;              // least number of distinct activities whose ends make a storm
    double stormWindowSeconds;          // look-back window before now
    double foregroundSuppressSeconds;   // a storm this soon after the app was in front is suspect
    double teardownSuppressSeconds;     // ... and this soon after an expected teardown
    double dayBoundarySuppressMinutes;  // suspect zone at each edge of the day
    friend bool operator==(const Config&, const Config&) = default;
};

struct Event {
    QString activityRawValue;
    Date timestamp;
    friend bool operator==(const Event&, const Event&) = default;
};

// In the order evaluate tests them.
enum class HardVeto { disabled, belowThreshold, resetInFlight, sweepRecoveryActive, intentionalRevocation, appInstallChanged };
enum class SoftSuppressor { mainAppRecentlyForeground, expectedTeardown, nearDayBoundary };
enum class ConfirmationOutcome { confirmed, refutedCanaryIntact, refutedRebuildChurn, refutedRegistrationsAlive };

QString rawValue(HardVeto veto);
std::optional<HardVeto> hardVetoFromRawValue(const QString& text);
QString rawValue(SoftSuppressor suppressor);
std::optional<SoftSuppressor> softSuppressorFromRawValue(const QString& text);

struct Verdict {
    enum class Kind { ignored, confirmCollapse };
    Kind kind = Kind::ignored;
    HardVeto veto = HardVeto::disabled;  // for ignored
    qint64 distinctEnds = 0;
    Date stormStartedAt;                            // for confirmCollapse
    std::vector<SoftSuppressor> activeSuppressors;  // for confirmCollapse

    static Verdict ignored(HardVeto veto, qint64 distinctEnds) { return {Kind::ignored, veto, distinctEnds, {}, {}}; }
    static Verdict confirmCollapse(qint64 distinctEnds, Date startedAt, std::vector<SoftSuppressor> suppressors) {
        return {Kind::confirmCollapse, HardVeto::disabled, distinctEnds, startedAt, std::move(suppressors)};
    }
    friend bool operator==(const Verdict& a, const Verdict& b);
};

struct EvaluationInput {
    std::vector<Event> events;
    Date now;
    bool enabled = true;
    bool resetInFlight = false;
    bool sweepRecoveryActive = false;
    bool intentionalRevocation = false;
    bool appInstallChanged = false;
    double minutesIntoDay = 0;
    double minutesInDay = 1440;
    std::optional<Date> lastForegroundAt;
    std::optional<Date> teardownExpectedAt;
    Config config;
};

// A collapse leaves at most this many live registrations (the watchdog's own).
inline constexpr qint64 maximumCollapsedRegistrations = 1;
// How long, in seconds, the phone side waits after a storm before it asks for the confirmation.
inline constexpr double confirmationDelaySeconds = 2.0;

Verdict evaluate(const EvaluationInput& input);
ConfirmationOutcome confirmationOutcome(qint64 liveRegistrationCount, const std::vector<Event>& events, Date since,
                                        bool canaryIntact);
// Some end at or after `since` that is not a watchdog end.
bool hasNonWatchdogEnd(const std::vector<Event>& events, Date since);
bool registrationsCollapsed(qint64 liveRegistrationCount);
bool collapseCorroborated(bool flag, qint64 liveRegistrationCount);

}  // namespace plumloft::RevocationStormAnalyzer
