#pragma once

#include <QString>

namespace plumloft {

// Where a program that ships with `executable` is: beside it (a build tree puts every program in one
// directory), else in `installedDirectory`, relative to the executable's directory, when it is there (an
// installation keeps helpers and applications apart). Found in neither: beside it.
QString companionProgram(const QString& executable, const QString& program, const QString& installedDirectory);

}  // namespace plumloft
