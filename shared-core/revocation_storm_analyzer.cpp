#include "shared-core/revocation_storm_analyzer.h"

#include <array>
#include <set>

namespace plumloft::RevocationStormAnalyzer {
namespace {

const std::array<std::pair<HardVeto, const char*>, 6> kVetoNames = {{
    {HardVeto::disabled, "disabled"},
    {HardVeto::belowThreshold, "belowThreshold"},
    {HardVeto::resetInFlight, "resetInFlight"},
    {HardVeto::sweepRecoveryActive, "sweepRecoveryActive"},
    {HardVeto::intentionalRevocation, "intentionalRevocation"},
    {HardVeto::appInstallChanged, "appInstallChanged"},
}};

const std::array<std::pair<SoftSuppressor, const char*>, 3> kSuppressorNames = {{
    {SoftSuppressor::mainAppRecentlyForeground, "mainAppRecentlyForeground"},
    {SoftSuppressor::expectedTeardown, "expectedTeardown"},
    {SoftSuppressor::nearDayBoundary, "nearDayBoundary"},
}};

// Our own watchdog activity ends on schedule; its ends never count towards a storm.
bool isWatchdogEnd(const Event& event) {
    return event.activityRawValue.contains(QLatin1String("watchdog"), Qt::CaseInsensitive);
}

}  // namespace

QString rawValue(HardVeto veto) {
    for (const auto& [value, name] : kVetoNames) {
        if (value == veto) {
            return QString::fromLatin1(name);
        }
    }
    return QString();
}

std::optional<HardVeto> hardVetoFromRawValue(const QString& text) {
    for (const auto& [value, name] : kVetoNames) {
        if (text == QLatin1String(name)) {
            return value;
        }
    }
    return std::nullopt;
}

QString rawValue(SoftSuppressor suppressor) {
    for (const auto& [value, name] : kSuppressorNames) {
        if (value == suppressor) {
            return QString::fromLatin1(name);
        }
    }
    return QString();
}

std::optional<SoftSuppressor> softSuppressorFromRawValue(const QString& text) {
    for (const auto& [value, name] : kSuppressorNames) {
        if (text == QLatin1String(name)) {
            return value;
        }
    }
    return std::nullopt;
}

bool operator==(const Verdict& a, const Verdict& b) {
    if (a.kind != b.kind || a.distinctEnds != b.distinctEnds) {
        return false;
    }
    if (a.kind == Verdict::Kind::ignored) {
        return a.veto == b.veto;
    }
    return a.stormStartedAt == b.stormStartedAt && a.activeSuppressors == b.activeSuppressors;
}

Verdict evaluate(const EvaluationInput& input) {
    const Config& config = input.config;
    const Date windowStart = input.now - config.stormWindowSeconds;
    std::set<QString> activities;
    Date stormStartedAt = input.now;
    for (const Event& event : input.events) {
        // Ends later than now are not excluded: the reports may carry a clock slightly ahead of ours.
        if (event.timestamp < windowStart || isWatchdogEnd(event)) {
            continue;
        }
        activities.insert(event.activityRawValue);
        if (event.timestamp < stormStartedAt) {
            stormStartedAt = event.timestamp;
        }
    }
    const auto distinctEnds = static_cast<qint64>(activities.size());

    if (!input.enabled) {
        return Verdict::ignored(HardVeto::disabled, distinctEnds);
    }
    if (distinctEnds < config.stormThreshold) {
        return Verdict::ignored(HardVeto::belowThreshold, distinctEnds);
    }
    if (input.resetInFlight) {
        return Verdict::ignored(HardVeto::resetInFlight, distinctEnds);
    }
    if (input.sweepRecoveryActive) {
        return Verdict::ignored(HardVeto::sweepRecoveryActive, distinctEnds);
    }
    if (input.intentionalRevocation) {
        return Verdict::ignored(HardVeto::intentionalRevocation, distinctEnds);
    }
    if (input.appInstallChanged) {
        return Verdict::ignored(HardVeto::appInstallChanged, distinctEnds);
    }

    std::vector<SoftSuppressor> suppressors;
    if (input.lastForegroundAt && input.now.timeIntervalSince(*input.lastForegroundAt) < config.foregroundSuppressSeconds) {
        suppressors.push_back(SoftSuppressor::mainAppRecentlyForeground);
    }
    if (input.teardownExpectedAt && input.now.timeIntervalSince(*input.teardownExpectedAt) < config.teardownSuppressSeconds) {
        suppressors.push_back(SoftSuppressor::expectedTeardown);
    }
    if (input.minutesIntoDay <= config.dayBoundarySuppressMinutes ||
        input.minutesIntoDay >= input.minutesInDay - config.dayBoundarySuppressMinutes) {
        suppressors.push_back(SoftSuppressor::nearDayBoundary);
    }
    return Verdict::confirmCollapse(distinctEnds, stormStartedAt, std::move(suppressors));
}

bool hasNonWatchdogEnd(const std::vector<Event>& events, Date since) {
    for (const Event& event : events) {
        if (event.timestamp >= since && !isWatchdogEnd(event)) {
            return true;
        }
    }
    return false;
}

ConfirmationOutcome confirmationOutcome(qint64 liveRegistrationCount, const std::vector<Event>& events, Date since,
                                        bool canaryIntact) {
    if (canaryIntact) {
        return ConfirmationOutcome::refutedCanaryIntact;
    }
    if (registrationsCollapsed(liveRegistrationCount)) {
        return ConfirmationOutcome::confirmed;
    }
    if (hasNonWatchdogEnd(events, since)) {
        return ConfirmationOutcome::refutedRebuildChurn;
    }
    return ConfirmationOutcome::refutedRegistrationsAlive;
}

bool registrationsCollapsed(qint64 liveRegistrationCount) {
    return liveRegistrationCount <= maximumCollapsedRegistrations;
}

bool collapseCorroborated(bool flag, qint64 liveRegistrationCount) {
    return flag && registrationsCollapsed(liveRegistrationCount);
}

}  // namespace plumloft::RevocationStormAnalyzer
