#include "platform/workspace/process_snapshot.h"

#include <QFile>
#include <QFileInfo>

namespace plumloft {

std::optional<ProcessSnapshot> readProcessSnapshot(int64_t processIdentifier, const QString& procRoot) {
    if (processIdentifier <= 0) {
        return std::nullopt;
    }
    const QString dir = procRoot + QLatin1Char('/') + QString::number(processIdentifier);
    QFile cmdline(dir + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    ProcessSnapshot snapshot;
    QByteArray bytes = cmdline.readAll();
    if (bytes.endsWith('\0')) {
        bytes.chop(1);
    }
    if (!bytes.isEmpty()) {
        for (const QByteArray& argument : bytes.split('\0')) {
            snapshot.arguments << QString::fromLocal8Bit(argument);
        }
    }
    snapshot.executable = QFileInfo(dir + QStringLiteral("/exe")).symLinkTarget();
    // A replaced binary reads as "<path> (deleted)"; the path still names the program.
    static const QString kDeleted = QStringLiteral(" (deleted)");
    if (snapshot.executable.endsWith(kDeleted)) {
        snapshot.executable.chop(kDeleted.size());
    }
    return snapshot;
}

}  // namespace plumloft
