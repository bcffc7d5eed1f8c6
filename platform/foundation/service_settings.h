#pragma once

#include <QString>

namespace plumloft {

// A setting of an outside service (analytics tokens, cloud keys and hosts). Read from the environment variable
// "PLUMLOFT_<NAME>" first, then from the key <name> of <config home>/PlumLoft/services.json. Empty when
// neither has it: the service is then off. Never compiled in.
QString serviceSetting(const QString& name);

}  // namespace plumloft
