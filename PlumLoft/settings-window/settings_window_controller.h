#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"
#include "viewkit/view.h"

namespace plumloft {

class AppConfig;
class PasswordGateManager;
class RizovOdurivGlobalSettings;
class RizovOdurivState;
class SettingsAppServices;
class KivoMac;

enum class SystemSettingsSection { general, browsers, advanced, about };

const std::vector<SystemSettingsSection>& allSystemSettingsSections();
QString sectionRawValue(SystemSettingsSection section);
QString sectionTitle(SystemSettingsSection section);
// Exactly the four raw values; none for anything else ("General" included).
std::optional<SystemSettingsSection> sectionFromRawValue(const QString& rawValue);

// The only scroll target: the General page's "Protection" caption.
enum class SystemSettingsAnchor { protection };
inline constexpr char kProtectionAnchorId[] = "settings.protection";

// The settings window as its controller drives it; start-up makes it around the controller's root view.
class SettingsWindowHandle {
public:
    virtual ~SettingsWindowHandle() = default;
    virtual bool isKeyWindow() const = 0;
    virtual void makeKeyAndOrderFront() = 0;
    // Hides the window (it is kept for the next opening); the close callback runs.
    virtual void close() = 0;
    // Above normal windows while the application is not yet active.
    virtual void setFloating(bool floating) = 0;
};

// The settings window: its section, its pending scroll request and its own settings-lock session. The window
// holds a gate of its own, apart from the main window's: passing the lock in one window does not unlock the
// other. A session starts the first time the window becomes key after being opened (or after the application
// lost focus with "re-enable locks" on) and asks the gate for access; within a session the gate passes at once.
// Main thread.
class SystemSettingsWindowController final : public ObservableObject {
public:
    struct Platform {
        // Makes the window (880 by 600, centred) around `root`, telling the controller when it becomes key and
        // when it closes. Called once.
        std::function<std::unique_ptr<SettingsWindowHandle>(std::function<viewkit::View()> root,
                                                            viewkit::EnvironmentValues environment,
                                                            std::function<void()> becameKey, std::function<void()> closed)>
            makeWindow;
        std::function<bool()> isApplicationActive;
        std::function<void()> activateApplication;
    };

    SystemSettingsWindowController(std::shared_ptr<RizovOdurivState> engine, std::shared_ptr<RizovOdurivGlobalSettings> settings,
                                   std::shared_ptr<AppConfig> theme, std::shared_ptr<SettingsAppServices> services,
                                   Platform platform, KivoMac* kivo = nullptr);
    ~SystemSettingsWindowController() override;
    SystemSettingsWindowController(const SystemSettingsWindowController&) = delete;
    SystemSettingsWindowController& operator=(const SystemSettingsWindowController&) = delete;

    Published<SystemSettingsSection> section{this, SystemSettingsSection::general};
    Published<std::optional<SystemSettingsAnchor>> scrollTarget{this};
    // The pages show; false shows the gate prompt.
    Published<bool> isUnlocked{this, false};

    // Opens or raises the window. No section keeps the current one; `unlocked` starts a session that has
    // passed the lock already (the caller just passed it); the scroll target replaces any pending one.
    void show(std::optional<SystemSettingsSection> section, bool unlocked, std::optional<SystemSettingsAnchor> scrollTarget);
    void closeWindow();
    bool hasWindow() const { return window_ != nullptr; }
    bool isWindowKey() const;

    void windowDidBecomeKey();
    void windowWillClose();
    void appDidResignActive();
    void appDidBecomeActive();

    // The window's own gate, made with the window; null before.
    const std::shared_ptr<PasswordGateManager>& gate() const { return gate_; }
    bool sessionStarted() const { return sessionStarted_; }

    // The root of the window with its environment objects (the gallery and tests mount it).
    static viewkit::View root();
    viewkit::EnvironmentValues environment();

private:
    void makeWindow();
    void regate();

    std::shared_ptr<RizovOdurivState> engine_;
    std::shared_ptr<RizovOdurivGlobalSettings> settings_;
    std::shared_ptr<AppConfig> theme_;
    std::shared_ptr<SettingsAppServices> services_;
    Platform platform_;
    KivoMac* kivo_;
    std::shared_ptr<PasswordGateManager> gate_;
    std::unique_ptr<SettingsWindowHandle> window_;
    bool sessionStarted_ = false;
    LivenessToken liveness_;
};

}  // namespace plumloft
