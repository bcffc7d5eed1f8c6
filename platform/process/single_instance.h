#pragma once

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/process/processes.h"

class QLocalServer;

namespace plumloft {

// Keeps one instance of the application per user. The first instance holds a lock file in the user's runtime
// directory and listens on a local socket beside it; a later launch does not run, it hands the first one a
// reopen request naming the process that opened it (from `Processes::kOpenerProcessIdVariable`), as opening an
// application that already runs does on other desktops.
class SingleInstance {
public:
    enum class Role { primary, secondary, unavailable };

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

    // As the primary: called on the main loop for each reopen request from a process of this user.
    void setReopenHandler(std::function<void(std::optional<ProcessId> opener)> handler);

    // The opener named in this process's environment, if any.
    static std::optional<ProcessId> openerFromEnvironment();

private:
    void acceptConnections();

    QString lockPath_;
    QString socketPath_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void(std::optional<ProcessId>)> handler_;
};

}  // namespace plumloft
