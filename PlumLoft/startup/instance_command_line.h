#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/process/single_instance.h"

namespace plumloft {

// The actions of the tray menu that a desktop's own key bindings can run as a command: `plumloft --show-window`
// opens PlumLoft's window, `plumloft --quit` quits as the menu's Quit does. They act on the instance that runs;
// they never start one.
std::optional<SingleInstance::Command> instanceCommandFrom(const QStringList& arguments);

// Hands `command` to the running instance with the launcher's activation token, and answers the exit status:
// 0 when it acted, 1 otherwise. `message` is set to what the user is told when it did not.
int runInstanceCommand(SingleInstance& instance, SingleInstance::Command command, QString& message);

// The command-line option that runs `command`, as the Settings texts show it.
QString instanceCommandOption(SingleInstance::Command command);

}  // namespace plumloft
