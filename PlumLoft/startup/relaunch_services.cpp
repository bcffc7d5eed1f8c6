#include "PlumLoft/startup/relaunch_services.h"

#include <QCoreApplication>
#include <QDir>

#include "PlumLoft/startup/relaunch_helper_registration.h"
#include "PlumLoft/startup/relaunch_status.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/locations.h"
#include "platform/process/companion_program.h"
#include "platform/process/processes_linux.h"
#include "platform/service-management/service_management_linux.h"
#include "relaunch-helper/relaunch_suite.h"

namespace plumloft {

// Hands the registration's questions to the host of the moment, or answers them as the default host does.
class RelaunchServices::ForwardingHost final : public RelaunchRegistrationHost {
public:
    RelaunchRegistrationHost* target = nullptr;

    void presentApprovalAlert(std::function<void(bool openLoginItems)> answer) override {
        target ? target->presentApprovalAlert(std::move(answer))
               : RelaunchRegistrationHost::presentApprovalAlert(std::move(answer));
    }
    void relaunchSettingTurnedOff() override {
        if (target) {
            target->relaunchSettingTurnedOff();
        }
    }
    void applyRelaunchDefault(Defaults& sharedDefaults) override {
        target ? target->applyRelaunchDefault(sharedDefaults) : RelaunchRegistrationHost::applyRelaunchDefault(sharedDefaults);
    }
    void openSettings() override {
        if (target) {
            target->openSettings();
        }
    }
};

QString RelaunchServices::helperLocation(const QString& mainExecutable) {
    return companionProgram(mainExecutable, QString::fromLatin1(relaunch_suite::kHelperProgramName),
                            QStringLiteral("../libexec/plumloft"));
}

std::unique_ptr<LinuxServiceManagement> RelaunchServices::makeServiceManagement(const QString& mainExecutable) {
    return std::make_unique<LinuxServiceManagement>(LinuxServiceManagement::Paths{
        mainExecutable,
        helperLocation(mainExecutable),
        locations::resourcesDirectory().value_or(QString()),
        locations::configHome(),
        locations::dataHome(),
        QStringLiteral("plumloft.desktop"),
        QStringLiteral("PlumLoft"),
    });
}

RelaunchServices::RelaunchServices(RelaunchRegistrationHost* host)
    : processes_(std::make_unique<LinuxProcesses>()), host_(std::make_unique<ForwardingHost>()) {
    host_->target = host;
    const QString mainExecutable = QCoreApplication::applicationFilePath();
    const QString helperExecutable = helperLocation(mainExecutable);
    services_ = makeServiceManagement(mainExecutable);
    ServiceManagement::setShared(services_.get());
    // Without a place for the suites there is no relaunch suite to share.
    Defaults* relaunchDefaults = QDir().mkpath(locations::defaultsDirectory())
                                     ? &Defaults::suite(QString::fromLatin1(relaunch_suite::kSuiteName))
                                     : nullptr;
    registration_ = std::make_unique<RelaunchHelperRegistration>(
        RelaunchHelperRegistration::Environment{
            *services_,
            *processes_,
            relaunchDefaults,
            sharedDefaults(),
            Defaults::standard(),
            RelaunchStatus::shared(),
            helperExecutable,
            QCoreApplication::instance()->property("buildVersion").toString(),
        },
        *host_);
}

void RelaunchServices::setHost(RelaunchRegistrationHost* host) {
    host_->target = host;
}

RelaunchServices::~RelaunchServices() {
    registration_.reset();
    ServiceManagement::setShared(nullptr);
}

}  // namespace plumloft
