#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/foundation/date.h"
#include "platform/service-management/service_management.h"

namespace plumloft {

// Runs `systemctl --user ...` as an argument vector (never through a shell), with a time-out.
class Systemctl {
public:
    struct Result {
        // Absent when the command did not finish: it could not be started, crashed or ran out of time.
        std::optional<int> exitStatus;
        // Standard output and standard error together.
        QString output;
        // Why it did not finish.
        QString failure;
        // False when there was no command to run (no systemctl, not executable).
        bool started = false;

        bool succeeded() const { return exitStatus == 0; }
        // For log lines and errors: the failure, or the exit status and the output.
        QString description() const;
    };

    static constexpr TimeInterval kDefaultTimeout = 5.0;

    explicit Systemctl(QString program = locate(), TimeInterval timeout = kDefaultTimeout);

    // The systemctl on PATH, else the usual place.
    static QString locate();

    const QString& program() const { return program_; }
    // Waits for the command; callable from any thread.
    Result run(const QStringList& arguments) const;
    // Starts the command and returns at once; `onExit` runs on the main run loop. Call on the main thread.
    ServiceManagement::StartedTask start(const QStringList& arguments, ServiceManagement::ExitHandler onExit) const;

private:
    QStringList withUser(const QStringList& arguments) const;

    QString program_;
    TimeInterval timeout_;
};

}  // namespace plumloft
