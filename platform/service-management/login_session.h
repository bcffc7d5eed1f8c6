#pragma once

namespace plumloft {

// Whether the user's login session is closing or the system is shutting down, as logind tells it: a quit
// then is part of the session's end, not the user's choice. False when logind cannot be asked.
bool loginSessionIsEnding();

}  // namespace plumloft
