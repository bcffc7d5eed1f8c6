#pragma once

#include <QString>

#include "platform/foundation/date.h"
#include "platform/process/processes.h"

namespace plumloft {

// Starts `executable` once the process `waitFor` has ended (a zombie counts as ended), waiting at most
// `maxWait` seconds, so that a program can start its own successor: the new instance must not find the old
// one still holding the single-instance lock. The waiting is done by a detached shell that outlives us; the
// process id and the path reach it as positional arguments, never as part of the command text.
OpenResult openAfterExit(const QString& executable, ProcessId waitFor, TimeInterval maxWait = 10);

}  // namespace plumloft
