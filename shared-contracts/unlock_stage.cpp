#include "shared-contracts/unlock_stage.h"

namespace plumloft {

QString rawValue(UnlockStage stage) {
    switch (stage) {
    case UnlockStage::waitingForUnlock:
        return QStringLiteral("waitingForUnlock");
    case UnlockStage::unlocked:
        return QStringLiteral("unlocked");
    case UnlockStage::ending:
        return QStringLiteral("ending");
    }
    return QString();
}

std::optional<UnlockStage> unlockStageFromRawValue(const QString& text) {
    for (const auto stage : {UnlockStage::waitingForUnlock, UnlockStage::unlocked, UnlockStage::ending}) {
        if (rawValue(stage) == text) {
            return stage;
        }
    }
    return std::nullopt;
}

std::optional<UnlockStage> unlockStageFromJson(const QJsonValue& value) {
    return value.isString() ? unlockStageFromRawValue(value.toString()) : std::nullopt;
}

}  // namespace plumloft
