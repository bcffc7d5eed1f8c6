#include "PlumLoft/startup/quit_protection.h"

#include <cstdio>

#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/startup/alerts.h"
#include "PlumLoft/startup/keep_running.h"
#include "PlumLoft/startup/kivo_startup_services.h"
#include "PlumLoft/startup/remote_config_source.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

QString lockTypeName(const std::optional<QString>& raw) {
    if (raw == QLatin1String("passcode")) {
        return QStringLiteral("passcode");
    }
    if (raw == QLatin1String("timer")) {
        return QStringLiteral("timer");
    }
    return QStringLiteral("kivo");
}

}  // namespace

QuitProtection::QuitProtection(Environment environment) : environment_(std::move(environment)) {}

void QuitProtection::quitApp() {
    log(LogCategory::APP, QStringLiteral("Quit menu item selected"));
    if (*environment_.settings.disableQuit) {
        log(LogCategory::APP, QStringLiteral("Quit blocked because disableQuit is enabled"));
        logQuitAttempt(QStringLiteral("menuBar"), QStringLiteral("blocked"));
        showQuitBlockedAlert(QString::fromLatin1(kStaysOpenTitle), QString::fromUtf8(kStaysOpenMessage), true);
        return;
    }
    if (environment_.requestTermination) {
        environment_.requestTermination();
    }
}

QuitProtection::Decision QuitProtection::applicationShouldTerminate(const TerminationRequest& request) {
    log(LogCategory::APP, QStringLiteral("Application termination requested"));
    if (request.sessionEndReason) {
        log(LogCategory::APP, QStringLiteral("Application termination allowed: the system is ending the session (%1)")
                                  .arg(*request.sessionEndReason));
        isEndingSession = true;
        return Decision::terminateNow;
    }
    if (isRelaunchingForUpdate || isRelaunchingAfterReset) {
        log(LogCategory::APP, QStringLiteral("Application termination allowed"));
        return Decision::terminateNow;
    }
    if (request.interruptedAtTerminal) {
        log(LogCategory::APP, QStringLiteral("Application termination allowed: interrupted at the terminal"));
        return Decision::terminateNow;
    }
    const bool settingAllows = !*environment_.settings.disableQuit || isUninstalling;
    if (const auto kivo = KivoStartupServices::shared().settingsLockingKivo()) {
        log(LogCategory::APP, QStringLiteral("Application termination blocked by kivo settings lock (%1)").arg(kivo->id));
        Logger::logEvent(QStringLiteral("kivoLockBlockedQuit"), {{QStringLiteral("lockType"), lockTypeName(kivo->lockTypeRaw)}});
        logQuitAttempt(QStringLiteral("quitRequest"), QStringLiteral("kivoLock"));
        showQuitBlockedAlert(
            QStringLiteral("Quitting Disabled"),
            kivo->name + QStringLiteral(" has locked your settings, and quitting would end its blocking. ") + kivo->message,
            false);
        return Decision::cancel;
    }
    if (!settingAllows) {
        log(LogCategory::APP, QStringLiteral("Application termination blocked because disableQuit is enabled"));
        logQuitAttempt(QStringLiteral("quitRequest"), QStringLiteral("blocked"));
        showQuitBlockedAlert(QString::fromLatin1(kStaysOpenTitle), QString::fromUtf8(kStaysOpenMessage), true);
        return Decision::cancel;
    }
    log(LogCategory::APP, QStringLiteral("Application termination allowed"));
    if (!isUninstalling) {
        logQuitAttempt(QStringLiteral("quitRequest"), QStringLiteral("allowed"));
    }
    return Decision::terminateNow;
}

void QuitProtection::showQuitBlockedAlert(const QString& title, const QString& message, bool offerOpenSettings) {
    log(LogCategory::APP, QStringLiteral("Showing quit disabled alert"));
    if (isShowingQuitAlert_) {
        return;
    }
    isShowingQuitAlert_ = true;
    AlertSpec alert{title, message, {QStringLiteral("OK")}};
    if (offerOpenSettings) {
        alert.buttons << QStringLiteral("Open Settings");
        // Dismissed, the alert only acknowledges: Escape answers "OK" and opens nothing.
        alert.cancelButton = 0;
    }
    environment_.alerts.runModal(alert, [this, offerOpenSettings](int button) {
        isShowingQuitAlert_ = false;
        if (offerOpenSettings && button == 1) {
            log(LogCategory::APP, QStringLiteral("Quit disabled alert: Open Settings"));
            const std::function<void()> open = environment_.openGeneralSettings;
            if (open) {
                RunLoop::main().post(open);
            }
        }
    });
}

void QuitProtection::logQuitAttempt(const QString& source, const QString& result) {
    Logger::logEvent(QStringLiteral("quitAttempt"),
                     {{QStringLiteral("source"), source},
                      {QStringLiteral("result"), result},
                      {QStringLiteral("disableQuitChosen"), keep_running::storedDisableQuit(environment_.shared).has_value()}});
}

void QuitProtection::detectUncleanShutdown() {
    const QVariant clean = environment_.shared.object(QStringLiteral("cleanShutdown"));
    if (clean.typeId() != QMetaType::Bool || clean.toBool()) {
        return;
    }
    if (keep_running::effectiveDisableQuit(environment_.shared, RemoteConfigSource::shared())) {
        Logger::logPlainEvent(QStringLiteral("uncleanShutdownDetected"));
        std::fputs("Unclean shutdown detected while quit was disabled (possible killall)\n", stdout);
        std::fflush(stdout);
    }
}

}  // namespace plumloft
