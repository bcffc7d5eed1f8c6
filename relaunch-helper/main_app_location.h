#pragma once

#include <QString>

namespace plumloft::lazarine {

// The main application's program: the one the agent's environment names when it is an absolute path, else
// "plumloft" beside the helper (a build tree) or in the bin directory of the prefix the helper is installed
// under (<prefix>/libexec/plumloft/lazarine). Whether it exists is left to the start.
QString mainAppLocation(const QString& helperExecutable, const QString& environmentValue);

}  // namespace plumloft::lazarine
