#include "PlumLoft/settings-window/settings_window_controller.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/browser/system_browser_access.h"
#include "PlumLoft/browser/trimly_extension.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/settings-window/settings_app_services.h"
#include "PlumLoft/settings-window/settings_window_view.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

const std::vector<SystemSettingsSection>& allSystemSettingsSections() {
    static const std::vector<SystemSettingsSection> sections = {SystemSettingsSection::general, SystemSettingsSection::browsers,
                                                                SystemSettingsSection::advanced, SystemSettingsSection::about};
    return sections;
}

QString sectionRawValue(SystemSettingsSection section) {
    switch (section) {
    case SystemSettingsSection::general:
        return QStringLiteral("general");
    case SystemSettingsSection::browsers:
        return QStringLiteral("browsers");
    case SystemSettingsSection::advanced:
        return QStringLiteral("advanced");
    case SystemSettingsSection::about:
        return QStringLiteral("about");
    }
    return {};
}

QString sectionTitle(SystemSettingsSection section) {
    switch (section) {
    case SystemSettingsSection::general:
        return QStringLiteral("General");
    case SystemSettingsSection::browsers:
        return QStringLiteral("Browsers");
    case SystemSettingsSection::advanced:
        return QStringLiteral("Advanced");
    case SystemSettingsSection::about:
        return QStringLiteral("About");
    }
    return {};
}

std::optional<SystemSettingsSection> sectionFromRawValue(const QString& rawValue) {
    for (const SystemSettingsSection section : allSystemSettingsSections()) {
        if (sectionRawValue(section) == rawValue) {
            return section;
        }
    }
    return std::nullopt;
}

SystemSettingsWindowController::SystemSettingsWindowController(std::shared_ptr<RizovOdurivState> engine,
                                                               std::shared_ptr<RizovOdurivGlobalSettings> settings,
                                                               std::shared_ptr<AppConfig> theme,
                                                               std::shared_ptr<SettingsAppServices> services, Platform platform,
                                                               KivoMac* kivo)
    : engine_(std::move(engine)),
      settings_(std::move(settings)),
      theme_(std::move(theme)),
      services_(std::move(services)),
      platform_(std::move(platform)),
      kivo_(kivo),
      gate_(std::make_shared<PasswordGateManager>(*settings_, kivo_)) {}

SystemSettingsWindowController::~SystemSettingsWindowController() {
    liveness_.invalidate();
    window_.reset();
}

bool SystemSettingsWindowController::isWindowKey() const {
    return window_ && window_->isKeyWindow();
}

void SystemSettingsWindowController::show(std::optional<SystemSettingsSection> section, bool unlocked,
                                          std::optional<SystemSettingsAnchor> target) {
    if (section) {
        this->section.set(*section);
    }
    scrollTarget.set(target);
    log(LogCategory::SETT,
        QStringLiteral("Opening redesign settings window (") + sectionRawValue(*this->section) + QLatin1Char(')'));
    if (!window_) {
        makeWindow();
    }
    if (unlocked) {
        sessionStarted_ = true;
        gate_->passwordEnteredInThisSession.set(true);
        gate_->lockTimerCompletedInThisSession.set(true);
        // A window that is not key yet passes when it becomes key, with the flags just set.
        if (isWindowKey()) {
            regate();
        }
    }
    if (platform_.activateApplication) {
        platform_.activateApplication();
    }
    if (window_) {
        if (platform_.isApplicationActive && !platform_.isApplicationActive()) {
            window_->setFloating(true);
        }
        window_->makeKeyAndOrderFront();
    }
}

void SystemSettingsWindowController::makeWindow() {
    if (!platform_.makeWindow) {
        return;
    }
    const LivenessToken::Watch alive = liveness_.watch();
    window_ = platform_.makeWindow([] { return root(); }, environment(),
                                   [this, alive] {
                                       if (alive.alive()) {
                                           windowDidBecomeKey();
                                       }
                                   },
                                   [this, alive] {
                                       if (alive.alive()) {
                                           windowWillClose();
                                       }
                                   });
}

void SystemSettingsWindowController::regate() {
    isUnlocked.set(false);
    gate_->cancel();
    const LivenessToken::Watch alive = liveness_.watch();
    gate_->requestAccess([this, alive] {
        if (alive.alive()) {
            isUnlocked.set(true);
        }
    });
}

void SystemSettingsWindowController::windowDidBecomeKey() {
    bool newSession = false;
    if (!sessionStarted_) {
        sessionStarted_ = true;
        newSession = true;
        gate_->passwordEnteredInThisSession.set(false);
        gate_->lockTimerCompletedInThisSession.set(false);
    }
    // A system panel over the window (a file chooser, say) hands key status back without a new check, but
    // only within a session whose locks were passed: a session that has just begun always asks.
    if (!newSession && *settings_->processingOnSubWindow && *isUnlocked && *gate_->passwordEnteredInThisSession &&
        *gate_->lockTimerCompletedInThisSession) {
        return;
    }
    regate();
}

void SystemSettingsWindowController::windowWillClose() {
    sessionStarted_ = false;
    gate_->cancel();
    isUnlocked.set(false);
}

void SystemSettingsWindowController::appDidResignActive() {
    if (window_) {
        window_->setFloating(false);
    }
    if (*settings_->reEnableLockWhenAppLosesFocus) {
        sessionStarted_ = false;
    }
}

void SystemSettingsWindowController::appDidBecomeActive() {
    if (window_) {
        window_->setFloating(false);
    }
}

void SystemSettingsWindowController::closeWindow() {
    if (window_) {
        window_->close();
    }
}

viewkit::View SystemSettingsWindowController::root() {
    return viewkit::Make<SettingsWindowView>().preferredColorScheme(viewkit::ColorScheme::Dark);
}

viewkit::EnvironmentValues SystemSettingsWindowController::environment() {
    viewkit::EnvironmentValues values;
    values.setObject(typeid(RizovOdurivState), engine_);
    values.setObject(typeid(RizovOdurivGlobalSettings), settings_);
    values.setObject(typeid(AppConfig), theme_);
    values.setObject(typeid(PasswordGateManager), gate_);
    values.setObject(typeid(SettingsAppServices), services_);
    // The controller outlives its window and every view in it.
    values.setObject(typeid(SystemSettingsWindowController),
                     std::shared_ptr<SystemSettingsWindowController>(std::shared_ptr<void>(), this));
    return values;
}

}  // namespace plumloft
