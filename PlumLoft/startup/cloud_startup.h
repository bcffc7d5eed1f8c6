#pragma once

#include <functional>
#include <memory>

namespace plumloft {

class Workspace;

// The cloud side of start-up, owned by main() for the life of the process.
class CloudStartup {
public:
    virtual ~CloudStartup() = default;
};

// The analytics clients, before the analytics identities are set up: the profile client over its ingestion
// API when its token is set, and the self-hosted client, which is unavailable here. Returns what must live as
// long as the process.
std::unique_ptr<CloudStartup> installAnalyticsClients();

// Starts app attestation and the cloud services from their settings (off when not configured), installs
// them, the account session and the sign-in flow's addresses as the process-wide ones, and fetches the remote
// configuration. Browser pages open through `workspace`; network work the account session starts by itself
// waits for `afterLaunch` (empty: at once).
std::unique_ptr<CloudStartup> configureCloudServices(Workspace& workspace,
                                                     std::function<void(std::function<void()>)> afterLaunch = {});

}  // namespace plumloft
