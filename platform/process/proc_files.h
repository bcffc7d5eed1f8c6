#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Readers of the text the kernel shows under /proc, kept apart from the file access so that odd contents can
// be tested.
namespace plumloft::proc {

// The start time in clock ticks since boot (field 22 of /proc/<pid>/stat). The program name in field 2 may hold
// blanks and parentheses, so the fields are counted from the last closing parenthesis.
std::optional<qint64> startTicksFromStat(const QByteArray& stat);

// The path a /proc/<pid>/exe link names, without the " (deleted)" the kernel appends once the file was removed
// or replaced: the process still runs that program.
QString executablePathFromLink(const QString& target);

}  // namespace plumloft::proc
