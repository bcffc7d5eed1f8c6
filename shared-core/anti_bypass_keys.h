#pragma once

#include <QString>

// The names under which the phone application keeps the state of its anti-bypass feature in its preference
// store. Names only: nothing in the shared modules reads or writes these entries.
namespace plumloft::AntiBypassKeys {

inline const QString monitorTeardownExpectedAt = QStringLiteral("monitorTeardownExpectedAt");
inline const QString antiBypassIntentionalRevokeAt = QStringLiteral("antiBypassIntentionalRevokeAt");
inline const QString antiBypassInstallFingerprint = QStringLiteral("antiBypassInstallFingerprint");
inline const QString antiBypassInstallChangedAt = QStringLiteral("antiBypassInstallChangedAt");
inline const QString antiBypassInstallVetoForegroundSeconds = QStringLiteral("antiBypassInstallVetoForegroundSeconds");
inline const QString nonEssentialSchedulesCanceled = QStringLiteral("NonEssentialSchedulesCanceled");
inline const QString antiBypassDetectionEnabled = QStringLiteral("antiBypassDetectionEnabled");
inline const QString antiBypassStreakWarningsEnabled = QStringLiteral("antiBypassStreakWarningsEnabled");
inline const QString antiBypassEnabled = QStringLiteral("antiBypassEnabled");
inline const QString antiBypassStreakForfeitureEnabled = QStringLiteral("antiBypassStreakForfeitureEnabled");
inline const QString antiBypassForfeitedIncidentId = QStringLiteral("antiBypassForfeitedIncidentId");
inline const QString antiBypassAutoSettledIncidentId = QStringLiteral("antiBypassAutoSettledIncidentId");
inline const QString appLastInForeground = QStringLiteral("appLastInForeground");
inline const QString antiBypassPledgeArmed = QStringLiteral("antiBypassPledgeArmed");
inline const QString screenTimeRevocationId = QStringLiteral("screenTimeRevocationId");
inline const QString screenTimeRevocationDetectedAt = QStringLiteral("screenTimeRevocationDetectedAt");
inline const QString screenTimeRevocationDeadline = QStringLiteral("screenTimeRevocationDeadline");
inline const QString screenTimeRevocationSource = QStringLiteral("screenTimeRevocationSource");
inline const QString screenTimeRevocationPledgeArmed = QStringLiteral("screenTimeRevocationPledgeArmed");
inline const QString screenTimeRevocationObserved = QStringLiteral("screenTimeRevocationObserved");
inline const QString screenTimeRevocationResolvedAt = QStringLiteral("screenTimeRevocationResolvedAt");
inline const QString screenTimeRevocationOutcome = QStringLiteral("screenTimeRevocationOutcome");
inline const QString antiBypassDebtIncidentId = QStringLiteral("antiBypassDebtIncidentId");
inline const QString antiBypassDebtTrippedAt = QStringLiteral("antiBypassDebtTrippedAt");
inline const QString antiBypassDebtOccurredAt = QStringLiteral("antiBypassDebtOccurredAt");
inline const QString antiBypassDebtSource = QStringLiteral("antiBypassDebtSource");
inline const QString antiBypassDebtSettledAt = QStringLiteral("antiBypassDebtSettledAt");
inline const QString plCanary = QStringLiteral("plCanary");
inline const QString canaryPlantedAt = QStringLiteral("canaryPlantedAt");

}  // namespace plumloft::AntiBypassKeys
