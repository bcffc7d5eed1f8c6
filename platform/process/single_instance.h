#pragma once

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/process/processes.h"

class QLocalServer;
class QLocalSocket;

namespace plumloft {

// Keeps one instance of the application per user. The first instance holds a lock file in the user's runtime
// directory and listens on a local socket beside it; a later launch does not run, it hands the first one a
// reopen request naming the process that opened it (from `Processes::kOpenerProcessIdVariable`), as opening an
// application that already runs does on other desktops. The same socket carries commands from the command line
// (`plumloft --show-window`), which the running instance acknowledges once it has acted, so the command can say
// whether anything happened.
class SingleInstance {
public:
    enum class Role { primary, secondary, unavailable };

    // What the command line may ask of the running instance.
    enum class Command { showWindow, quit };
    enum class CommandResult {
        done,
        // No instance listens: none runs, or the one that ran has crashed.
        notRunning,
        // An instance took the connection but did not acknowledge within the time limit.
        noAnswer,
        // The running instance read the command but could not act on it.
        refused,
    };

    // `directory` holds the lock and the socket (the runtime directory when empty).
    explicit SingleInstance(const QString& directory = QString());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock, or finds the instance that holds it. `unavailable` when neither works (no writable
    // runtime directory): the caller then runs on its own rather than not at all.
    Role claim();

    // As the secondary: delivers the reopen request to the primary. False when it could not be delivered.
    bool sendReopenRequest(std::optional<ProcessId> opener);

    // From any process of this user, without claiming: asks the running instance to act and waits for its answer.
    // `activationToken` is the token the launcher handed this process (`XDG_ACTIVATION_TOKEN`), which lets the
    // running instance bring its window forward on desktops that allow that only with a token; empty when none.
    CommandResult sendCommand(Command command, const QString& activationToken = QString());

    // As the primary: called on the main loop for each reopen request from a process of this user.
    void setReopenHandler(std::function<void(std::optional<ProcessId> opener)> handler);
    // As the primary: called on the main loop for each command; answers whether it acted.
    void setCommandHandler(std::function<bool(Command command, const QString& activationToken)> handler);

    // The opener named in this process's environment, if any.
    static std::optional<ProcessId> openerFromEnvironment();

private:
    void acceptConnections();
    void handleLine(QLocalSocket& socket, const QByteArray& line);

    QString lockPath_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void(std::optional<ProcessId>)> handler_;
    std::function<bool(Command, const QString&)> commandHandler_;
};

}  // namespace plumloft
