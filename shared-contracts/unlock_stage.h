#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

namespace plumloft {

// The stage of an unlock's live activity; in JSON its raw text, matched exactly.
enum class UnlockStage { waitingForUnlock, unlocked, ending };

QString rawValue(UnlockStage stage);
std::optional<UnlockStage> unlockStageFromRawValue(const QString& text);
// Absent (a failed decode) for anything but one of the three texts.
std::optional<UnlockStage> unlockStageFromJson(const QJsonValue& value);

}  // namespace plumloft
