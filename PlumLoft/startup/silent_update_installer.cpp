#include "PlumLoft/startup/silent_update_installer.h"

#include <cmath>

#include "PlumLoft/startup/kivo_startup_services.h"
#include "PlumLoft/startup/remote_config_source.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/text_logger.h"
#include "platform/input-state/input_state.h"

namespace plumloft {

SilentUpdateInstaller::SilentUpdateInstaller(InputState& input, Defaults& standard) : input_(input), standard_(standard) {}

SilentUpdateInstaller::~SilentUpdateInstaller() = default;

bool SilentUpdateInstaller::silentUpdatesEnabled() {
    return RemoteConfigSource::shared().remoteConfigBool(QString::fromLatin1(kSilentUpdatesFlag));
}

double SilentUpdateInstaller::idleThreshold() const {
    const QVariant stored = standard_.object(QString::fromLatin1(kIdleSecondsKey));
    bool ok = false;
    const double seconds = stored.toDouble(&ok);
    const bool isNumber = stored.typeId() == QMetaType::Int || stored.typeId() == QMetaType::LongLong ||
                          stored.typeId() == QMetaType::Double || stored.typeId() == QMetaType::UInt;
    return isNumber && ok && std::isfinite(seconds) ? seconds : kDefaultIdleSeconds;
}

std::optional<QString> SilentUpdateInstaller::waitReason() {
    // A locked screen means nobody is using the computer, whatever the last input was.
    if (input_.isScreenLocked() != std::optional<bool>(true)) {
        // Without a way to know when the last input was, the computer counts as in use.
        const std::optional<double> idle = input_.secondsSinceLastInput();
        if (!idle || *idle < idleThreshold()) {
            return QStringLiteral("the computer is in use");
        }
    }
    const KivoStartupServices& kivo = KivoStartupServices::shared();
    if (kivo.hasBlockingKivo()) {
        return QStringLiteral("a Kivo is blocking");
    }
    const double now = std::trunc(Clock::current().now().timeIntervalSince1970());
    if (kivo.focusSessionRunning(Date::fromSecondsSince1970(now))) {
        return QStringLiteral("a focus session is running");
    }
    if (kivo.settingsLockingKivo()) {
        return QStringLiteral("a Kivo has locked settings");
    }
    return std::nullopt;
}

void SilentUpdateInstaller::schedule(const QString& displayVersion, InstallAction install) {
    install_ = std::move(install);
    pendingVersion_ = displayVersion;
    lastWait_.reset();
    const LivenessToken::Watch alive = liveness_.watch();
    timer_ = RunLoop::main().scheduleRepeating(kCheckInterval, [this, alive] {
        if (alive.alive()) {
            attemptInstall();
        }
    });
    attemptInstall();
}

void SilentUpdateInstaller::attemptInstall() {
    if (!install_) {
        return;
    }
    const std::optional<QString> reason =
        silentUpdatesEnabled() ? waitReason() : std::optional<QString>(QStringLiteral("silent installs are off remotely"));
    if (!reason) {
        log(LogCategory::APP, QStringLiteral("Installing the update now"));
        InstallAction install = takeInstall();
        install(true);
        return;
    }
    if (reason != lastWait_) {
        log(LogCategory::APP, QStringLiteral("Update waits: ") + *reason);
        lastWait_ = reason;
    }
}

SilentUpdateInstaller::InstallAction SilentUpdateInstaller::takeInstall() {
    InstallAction install = std::move(install_);
    clear();
    return install;
}

void SilentUpdateInstaller::clear() {
    timer_.cancel();
    install_ = nullptr;
    pendingVersion_.reset();
}

}  // namespace plumloft
