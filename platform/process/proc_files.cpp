#include "platform/process/proc_files.h"

#include <QList>

namespace plumloft::proc {

std::optional<qint64> startTicksFromStat(const QByteArray& stat) {
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) {
        return std::nullopt;
    }
    // After the name come the state (field 3) and the numeric fields; the start time is field 22.
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    constexpr int kStartTimeIndex = 22 - 3;
    if (fields.size() <= kStartTimeIndex) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 ticks = fields[kStartTimeIndex].toLongLong(&ok);
    if (!ok || ticks < 0) {
        return std::nullopt;
    }
    return ticks;
}

QString executablePathFromLink(const QString& target) {
    static const QString kDeleted = QStringLiteral(" (deleted)");
    if (target.endsWith(kDeleted)) {
        return target.chopped(kDeleted.size());
    }
    return target;
}

}  // namespace plumloft::proc
