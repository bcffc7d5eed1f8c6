#pragma once

#include <QString>

#include "platform/foundation/published.h"
#include "platform/foundation/run_loop.h"
#include "platform/service-management/service_management.h"

namespace plumloft {

// "notRegistered", "enabled", "requiresApproval", "notFound", or "unknown(<number>)" for any other value.
QString launchAtLoginStatusName(int status);
inline QString launchAtLoginStatusName(ServiceStatus status) {
    return launchAtLoginStatusName(static_cast<int>(status));
}

// How the main application's login item stands, for the settings pages and the bug report. It also repairs a
// lost login item: when the user wants the application to start at login but the system has no login item,
// `check` registers it again. Main thread only.
class LaunchAtLoginStatus final : public ObservableObject {
public:
    static constexpr TimeInterval kRefreshDelay = 0.5;

    // Reads the login item's status at creation. Without a login item it uses the one of the shared
    // service-management layer, whichever that is at each use.
    explicit LaunchAtLoginStatus(AppService* loginItem = nullptr);
    // The process-wide instance on the shared service-management layer, created on first use.
    static LaunchAtLoginStatus& shared();

    // `intended`: the user wants the application to start at login. `reason`: "launch", "active", "retry".
    void check(bool intended, const QString& reason);
    // Half a second from now, reads the status again: the system settles after a change before it reports it.
    void refreshSoon();

    Published<ServiceStatus> status{this, ServiceStatus::notRegistered};

private:
    AppService& loginItem() const;

    AppService* loginItem_;
    TimerHandle refresh_;
};

}  // namespace plumloft
