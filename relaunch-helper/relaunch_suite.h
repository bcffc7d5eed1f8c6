#pragma once

// The names the main application and its relaunch helper share. The helper links no code of the application:
// this header holds names only.
namespace plumloft::relaunch_suite {

// The defaults suite both programs open.
inline constexpr char kSuiteName[] = "PlumLoft.relaunch";

// Written by the application: relaunch after a force quit is on.
inline constexpr char kRelaunchEnabled[] = "relaunchEnabled";
// Written by the application: the last instance ended cleanly.
inline constexpr char kCleanShutdown[] = "cleanShutdown";
// Written by the application: when it quit because the login session ended (seconds since 1970).
inline constexpr char kSessionEndQuitAt[] = "sessionEndQuitAt";
// Written by the application: the process id of the running instance...
inline constexpr char kMainAppPID[] = "mainAppPID";
// ...and when that process started (seconds since 1970, as the process table tells it), so that a process
// that merely reuses the id is not taken for the application.
inline constexpr char kMainAppStartedAt[] = "mainAppStartedAt";
// Written by the helper just before it opens the application (seconds since 1970).
inline constexpr char kBackgroundLaunchAt[] = "backgroundLaunchAt";
// Written by the helper when it stops reopening an application that keeps disappearing (seconds since 1970);
// the application, starting, tells the user and removes it, and the helper relaunches again from then on.
inline constexpr char kRelaunchGaveUpAt[] = "relaunchGaveUpAt";

// The helper's identity: its agent label, and the name of its own suite.
inline constexpr char kHelperLabel[] = "com.quenbrook.plumloftapp.helper";
// The programs' file names, which identify them wherever they are installed.
inline constexpr char kHelperProgramName[] = "lazarine";
inline constexpr char kMainProgramName[] = "plumloft";

}  // namespace plumloft::relaunch_suite
