#pragma once

#include <QString>

// Writing outside values (paths, settings) into the text of service files so that they stay one word and mean
// exactly themselves: no blank splits them, no quote ends them early, no "%" specifier is expanded.
namespace plumloft::service_file_syntax {

// The program word of a systemd ExecStart= line (systemd does not expand variables in it).
QString systemdExecProgram(const QString& path);
// One quoted NAME=value item of a systemd Environment= line.
QString systemdEnvironmentAssignment(const QString& name, const QString& value);
// One argument of a desktop entry's Exec= key, escaped for the key file as well.
QString desktopEntryExecArgument(const QString& value);

}  // namespace plumloft::service_file_syntax
