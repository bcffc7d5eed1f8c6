#pragma once

#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/foundation/run_loop.h"
#include "platform/service-management/service_management.h"

namespace plumloft {

// A scripted registration. A successful registration makes the status `statusAfterRegister` (enabled unless
// set), a successful unregistration makes it not registered. Asynchronous unregistrations wait until the
// test completes them.
class FakeAppService final : public AppService {
public:
    ServiceStatus status() override {
        ++statusReads;
        return status_;
    }
    std::optional<ServiceError> registerService() override {
        ++registerCalls;
        if (registerError) {
            if (statusAfterFailedRegister) {
                status_ = *statusAfterFailedRegister;
            }
            return registerError;
        }
        status_ = statusAfterRegister;
        return std::nullopt;
    }
    std::optional<ServiceError> unregisterService() override {
        ++unregisterCalls;
        if (unregisterError) {
            return unregisterError;
        }
        status_ = ServiceStatus::notRegistered;
        return std::nullopt;
    }
    void unregisterService(std::function<void(std::optional<ServiceError>)> completion) override {
        ++asyncUnregisterCalls;
        pendingUnregistrations_.push_back(std::move(completion));
    }

    // Finishes the oldest asynchronous unregistration; its completion is posted to the main run loop.
    void completeUnregistration(std::optional<ServiceError> error = std::nullopt) {
        auto completion = std::move(pendingUnregistrations_.front());
        pendingUnregistrations_.pop_front();
        if (!error) {
            status_ = ServiceStatus::notRegistered;
        }
        RunLoop::main().post([completion = std::move(completion), error] { completion(error); });
    }
    size_t pendingUnregistrationCount() const { return pendingUnregistrations_.size(); }

    // The status and the outside edits so far: a registration that changes the status changes it, and so does
    // `editOutside`.
    std::optional<QByteArray> localState() override {
        ++localStateReads;
        return QByteArray::number(int(status_)) + ':' + QByteArray::number(outsideEdits_);
    }

    void setStatus(ServiceStatus status) { status_ = status; }
    // Someone else changed what this computer keeps of the registration (the user ran the service manager).
    void editOutside() { ++outsideEdits_; }

    ServiceStatus statusAfterRegister = ServiceStatus::enabled;
    std::optional<ServiceStatus> statusAfterFailedRegister;
    std::optional<ServiceError> registerError;
    std::optional<ServiceError> unregisterError;
    int statusReads = 0;
    int registerCalls = 0;
    int unregisterCalls = 0;
    int asyncUnregisterCalls = 0;
    int localStateReads = 0;

private:
    ServiceStatus status_ = ServiceStatus::notRegistered;
    int outsideEdits_ = 0;
    std::deque<std::function<void(std::optional<ServiceError>)>> pendingUnregistrations_;
};

// A launch-control command that runs until the test finishes it.
class FakeLaunchControlTask final : public LaunchControlTask {
public:
    struct State {
        bool running = true;
        bool terminated = false;
        bool dropped = false;
        ServiceManagement::ExitHandler onExit;
    };
    explicit FakeLaunchControlTask(std::shared_ptr<State> state) : state_(std::move(state)) {}
    ~FakeLaunchControlTask() override { state_->dropped = true; }
    bool isRunning() const override { return state_->running; }
    void terminate() override {
        state_->terminated = true;
        state_->running = false;
    }

private:
    std::shared_ptr<State> state_;
};

class FakeServiceManagement final : public ServiceManagement {
public:
    struct Kickstart {
        QString label;
        std::shared_ptr<FakeLaunchControlTask::State> state;
    };

    AppService& mainApp() override { return mainApp_; }
    AppService& agent(const QString& label) override {
        agentLabels.push_back(label);
        return agent_;
    }
    StartedTask kickstart(const QString& label, ExitHandler onExit) override {
        if (!kickstartErrors.empty()) {
            QString error = kickstartErrors.front();
            kickstartErrors.erase(kickstartErrors.begin());
            return {nullptr, error};
        }
        auto state = std::make_shared<FakeLaunchControlTask::State>();
        state->onExit = std::move(onExit);
        kickstarts.push_back({label, state});
        return {std::make_unique<FakeLaunchControlTask>(state), QString()};
    }
    bool openLoginItemsSettings() override {
        ++openLoginItemsSettingsCalls;
        return true;
    }

    // The command of the `index`th kickstart exits; the exit is delivered on the main run loop, and only while
    // its task is still held, as the real command's is.
    void finishKickstart(size_t index, int exitStatus, const QString& output = QString()) {
        auto state = kickstarts.at(index).state;
        state->running = false;
        RunLoop::main().post([state, exitStatus, output] {
            if (!state->dropped && state->onExit) {
                state->onExit(exitStatus, output);
            }
        });
    }

    FakeAppService& fakeMainApp() { return mainApp_; }
    FakeAppService& fakeAgent() { return agent_; }

    std::vector<Kickstart> kickstarts;
    std::vector<QString> kickstartErrors;
    std::vector<QString> agentLabels;
    int openLoginItemsSettingsCalls = 0;

private:
    FakeAppService mainApp_;
    FakeAppService agent_;
};

}  // namespace plumloft
