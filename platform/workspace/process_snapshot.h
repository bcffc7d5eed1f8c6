#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace plumloft {

// What /proc tells of a process: the program file it runs and its arguments.
struct ProcessSnapshot {
    // Empty when the link cannot be read (another user's process).
    QString executable;
    QStringList arguments;
};

// Absent when no such process exists. `procRoot` is "/proc" except in tests.
std::optional<ProcessSnapshot> readProcessSnapshot(int64_t processIdentifier, const QString& procRoot = QStringLiteral("/proc"));

}  // namespace plumloft
