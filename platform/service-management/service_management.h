#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace plumloft {

// How the system holds one registration of ours. The numbers are stored and logged; keep them.
enum class ServiceStatus : int {
    notRegistered = 0,
    enabled = 1,
    requiresApproval = 2,
    notFound = 3,
};

struct ServiceError {
    QString description;
};

// One thing the system starts for us: the main application as a login item, or a per-user agent.
class AppService {
public:
    virtual ~AppService() = default;
    virtual ServiceStatus status() = 0;
    // Absent on success.
    virtual std::optional<ServiceError> registerService() = 0;
    virtual std::optional<ServiceError> unregisterService() = 0;
    // Unregisters off the main thread; `completion` runs on the main run loop.
    virtual void unregisterService(std::function<void(std::optional<ServiceError>)> completion) = 0;
    // What this computer keeps of the registration (its files), read without asking another program: two equal
    // readings mean that `status()` would answer the same. None where that cannot be told without asking.
    virtual std::optional<QByteArray> localState() { return std::nullopt; }
};

// A running launch-control command.
class LaunchControlTask {
public:
    virtual ~LaunchControlTask() = default;
    virtual bool isRunning() const = 0;
    virtual void terminate() = 0;
};

// The service-management layer: login item, per-user agents, and the launch-control command that starts an
// agent now.
class ServiceManagement {
public:
    struct StartedTask {
        // Null when the command could not be started; `error` says why.
        std::unique_ptr<LaunchControlTask> task;
        QString error;
    };
    using ExitHandler = std::function<void(int exitStatus, const QString& output)>;

    // The environment variable through which an agent learns which program is the main application.
    static constexpr char kMainExecutableVariable[] = "PLUMLOFT_MAIN_EXECUTABLE";

    virtual ~ServiceManagement() = default;

    // The main application's login item.
    virtual AppService& mainApp() = 0;
    // The per-user agent with this label.
    virtual AppService& agent(const QString& label) = 0;
    // Starts the agent at once, replacing a running instance. `onExit` gets the command's exit status and its
    // merged output on the main run loop, unless the task was dropped or terminated first.
    virtual StartedTask kickstart(const QString& label, ExitHandler onExit) = 0;
    // Shows the system's settings of login items; false where the system has none.
    virtual bool openLoginItemsSettings() = 0;

    // The process-wide layer, chosen at start-up; until then one that reports every service as not found.
    static ServiceManagement& shared();
    // Not owned; nullptr restores the default.
    static void setShared(ServiceManagement* services);
};

}  // namespace plumloft
