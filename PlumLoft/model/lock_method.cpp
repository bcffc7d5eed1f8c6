#include "PlumLoft/model/lock_method.h"

#include <QStringList>

namespace plumloft {

QString lockMethodRawValue(LockMethod method) {
    return method == LockMethod::timer ? QStringLiteral("timer") : QStringLiteral("passcode");
}

std::optional<LockMethod> lockMethodFromRawValue(const QString& raw) {
    if (raw == QLatin1String("timer")) {
        return LockMethod::timer;
    }
    if (raw == QLatin1String("passcode")) {
        return LockMethod::passcode;
    }
    return std::nullopt;
}

QString lockMethodListText(const std::vector<LockMethod>& methods) {
    QStringList quoted;
    for (const LockMethod method : methods) {
        quoted << QLatin1Char('"') + lockMethodRawValue(method) + QLatin1Char('"');
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString lockTimerLengthText(int seconds) {
    if (seconds < 60) {
        return QString::number(seconds) + QStringLiteral(" seconds");
    }
    if (seconds < 120) {
        return QStringLiteral("1 minute");
    }
    if (seconds < 3600) {
        return QString::number(seconds / 60) + QStringLiteral(" minutes");
    }
    if (seconds < 7200) {
        return QStringLiteral("1 hour");
    }
    return QString::number(seconds / 3600) + QStringLiteral(" hours");
}

}  // namespace plumloft
