#pragma once

#include <QString>
#include <memory>

namespace plumloft {

class LinuxProcesses;
class LinuxServiceManagement;
class RelaunchHelperRegistration;
class RelaunchRegistrationHost;

// The Linux services behind the relaunch helper's registration and the login item, chosen here for the
// whole process: the service-management layer becomes the shared one while this object lives.
class RelaunchServices {
public:
    // The default host serves until the application delegate provides its own (`setHost`).
    explicit RelaunchServices(RelaunchRegistrationHost* host = nullptr);
    ~RelaunchServices();
    RelaunchServices(const RelaunchServices&) = delete;
    RelaunchServices& operator=(const RelaunchServices&) = delete;

    RelaunchHelperRegistration& registration() { return *registration_; }
    // Not owned; null returns to the default host.
    void setHost(RelaunchRegistrationHost* host);

    // This copy's helper: beside the application (a build tree), else in <prefix>/libexec/plumloft.
    static QString helperLocation(const QString& mainExecutable);
    // The login item and agents of this copy, for this user's environment.
    static std::unique_ptr<LinuxServiceManagement> makeServiceManagement(const QString& mainExecutable);

private:
    std::unique_ptr<LinuxProcesses> processes_;
    std::unique_ptr<LinuxServiceManagement> services_;
    class ForwardingHost;
    std::unique_ptr<ForwardingHost> host_;
    std::unique_ptr<RelaunchHelperRegistration> registration_;
};

}  // namespace plumloft
