#include "PlumLoft/startup/instance_command_line.h"

namespace plumloft {
namespace {

struct Option {
    SingleInstance::Command command;
    const char* option;
    const char* failed;
};

const Option kOptions[] = {
    {SingleInstance::Command::showWindow, "--show-window", "PlumLoft could not open its window."},
    {SingleInstance::Command::quit, "--quit", "PlumLoft did not quit."},
};

}  // namespace

std::optional<SingleInstance::Command> instanceCommandFrom(const QStringList& arguments) {
    for (const Option& option : kOptions) {
        if (arguments.contains(QLatin1String(option.option))) {
            return option.command;
        }
    }
    return std::nullopt;
}

QString instanceCommandOption(SingleInstance::Command command) {
    for (const Option& option : kOptions) {
        if (option.command == command) {
            return QString::fromLatin1(option.option);
        }
    }
    return {};
}

int runInstanceCommand(SingleInstance& instance, SingleInstance::Command command, QString& message) {
    // The token a launcher or a compositor's key binding hands the program it starts: passed on, it lets the
    // running instance bring its window forward where the desktop allows that only with one.
    const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    switch (instance.sendCommand(command, token)) {
    case SingleInstance::CommandResult::done:
        message.clear();
        return 0;
    case SingleInstance::CommandResult::notRunning:
        message = QStringLiteral("PlumLoft is not running. Start it with plumloft (without %1) first.")
                      .arg(instanceCommandOption(command));
        return 1;
    case SingleInstance::CommandResult::noAnswer:
        message = QStringLiteral("PlumLoft is running but did not answer.");
        return 1;
    case SingleInstance::CommandResult::refused:
        break;
    }
    for (const Option& option : kOptions) {
        if (option.command == command) {
            message = QString::fromLatin1(option.failed);
        }
    }
    return 1;
}

}  // namespace plumloft
