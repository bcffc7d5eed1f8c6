#pragma once

// One monkey run: the real application (or one page of its gallery) on a fresh profile on a private X11 desktop
// (Xvfb, Openbox and, for the application, a tray), driven by the seeded actions of ActionSource for a while, and
// watched for what a user would call a crash or a freeze:
//  - a fatal-signal report in the profile's crash-report folder, or the process ending on a signal;
//  - a sanitizer report in what it prints or in the files a sanitizer's log_path names;
//  - a hang: its main thread leaves the window manager's ping unanswered, or its WebSocket server a page's
//    question, for the hang limit;
//  - the process going away without having decided to quit.
// A quit the application decided on (its quit, uninstall or erase-and-relaunch) is no fault: the run starts it
// again on the same profile and goes on, so that nothing the monkey clicks ends the run early.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "tools/monkey/monkey_actions.h"

namespace plumloft::monkey {

struct RunOptions {
    Target target = Target::application;
    // The gallery page (its title as `plumloft --gallery-list` prints it); only for the gallery.
    QString galleryPage;
    uint64_t seed = 1;
    double seconds = 60;
    // The program; the build's own `bin/plumloft` when empty.
    QString program;
    // Where the actions, the application's output and log, and the screenshot of a failure go; kept.
    QString outputFolder;
    int hangLimitMs = 5000;
    // How many of the last actions a failure lists.
    int lastActions = 25;
    // Every action as it is taken, on standard output.
    bool verbose = false;
};

struct RunOutcome {
    bool passed = false;
    // One line: what went wrong; empty when the run passed.
    QString reason;
    // The last actions before the end, oldest first.
    std::deque<QString> lastActions;
    uint64_t actions = 0;
    // How often the application decided to quit and was started again.
    int restarts = 0;
    double seconds = 0;
};

// Runs to the end of the time or to the first fault. Needs a QCoreApplication (or QGuiApplication). The seed line
// and each failure's reason and actions are printed to standard output by the caller from the outcome.
RunOutcome runMonkey(const RunOptions& options);

// The titles of the gallery's pages, as `program --gallery-list` prints them; empty when it could not tell.
QStringList galleryPages(const QString& program);

// The default program: `bin/plumloft` of the build tree this tool was built in.
QString defaultProgram();

// The command line that repeats a run.
QString replayCommand(const RunOptions& options);

}  // namespace plumloft::monkey
