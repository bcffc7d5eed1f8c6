#include "platform/service-management/service_management.h"

#include <atomic>

#include "platform/foundation/run_loop.h"

namespace plumloft {
namespace {

const QString kUnavailable = QStringLiteral("service management is unavailable");

class UnavailableService final : public AppService {
public:
    ServiceStatus status() override { return ServiceStatus::notFound; }
    std::optional<ServiceError> registerService() override { return ServiceError{kUnavailable}; }
    std::optional<ServiceError> unregisterService() override { return ServiceError{kUnavailable}; }
    void unregisterService(std::function<void(std::optional<ServiceError>)> completion) override {
        RunLoop::main().post([completion = std::move(completion)] { completion(ServiceError{kUnavailable}); });
    }
};

class UnavailableServiceManagement final : public ServiceManagement {
public:
    AppService& mainApp() override { return service_; }
    AppService& agent(const QString&) override { return service_; }
    StartedTask kickstart(const QString&, ExitHandler) override { return {nullptr, kUnavailable}; }
    bool openLoginItemsSettings() override { return false; }

private:
    UnavailableService service_;
};

std::atomic<ServiceManagement*> g_shared{nullptr};

}  // namespace

ServiceManagement& ServiceManagement::shared() {
    static UnavailableServiceManagement unavailable;
    ServiceManagement* services = g_shared.load();
    return services ? *services : unavailable;
}

void ServiceManagement::setShared(ServiceManagement* services) {
    g_shared.store(services);
}

}  // namespace plumloft
