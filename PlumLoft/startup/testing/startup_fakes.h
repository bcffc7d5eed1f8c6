#pragma once

// Fakes of what the application delegate and its parts drive: windows, alerts, the tray item, the application
// object, the updater and the Kivo answers. Each records what was done to it; the test answers.

#include <QStringList>
#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "PlumLoft/startup/alerts.h"
#include "PlumLoft/startup/app_window.h"
#include "PlumLoft/startup/application_shell.h"
#include "PlumLoft/startup/kivo_startup_services.h"
#include "PlumLoft/startup/menu_bar_item.h"
#include "PlumLoft/startup/remote_config_source.h"
#include "platform/updates/software_updater.h"

namespace plumloft::testing {

class FakeAppWindow final : public AppWindow {
public:
    explicit FakeAppWindow(QString identifier) : identifier_(std::move(identifier)) {}

    QString identifier() const override { return identifier_; }
    QString description() const override { return QStringLiteral("<fake %1>").arg(identifier_); }
    void close() override {
        ++closes;
        if (!visible) {
            return;
        }
        visible = false;
        key = false;
        if (observer_) {
            const auto observer = observer_;
            observer();
        }
    }
    bool isVisible() const override { return visible; }
    bool isKeyWindow() const override { return key; }
    bool hasAttachedSheet() const override { return sheet; }
    void setLevel(AppWindowLevel level) override { levels.push_back(level); }
    void makeKeyAndOrderFront() override {
        visible = true;
        key = true;
        ++frontings;
    }
    void setCloseObserver(std::function<void()> observer) override { observer_ = std::move(observer); }
    void handleResignKey() override { ++resignKeys; }
    void whenShown(std::function<void()> shown) override { whenShown_.push_back(std::move(shown)); }
    std::optional<double> contentHeight() const override { return height; }
    bool hasCloseObserver() const { return static_cast<bool>(observer_); }
    // The window's first picture reached the screen.
    void drawn() {
        for (auto& shown : std::exchange(whenShown_, {})) {
            shown();
        }
    }

    bool visible = false;
    bool key = false;
    bool sheet = false;
    std::optional<double> height;
    int closes = 0;
    int frontings = 0;
    int resignKeys = 0;
    std::vector<AppWindowLevel> levels;

private:
    QString identifier_;
    std::vector<std::function<void()>> whenShown_;
    std::function<void()> observer_;
};

// Records alerts and sheets; a test answers them in order, or sets an answer given at once.
class FakeAlerts final : public Alerts {
public:
    struct Shown {
        AlertSpec alert;
        AppWindow* sheetOn = nullptr;
        Answer answer;
    };
    void runModal(const AlertSpec& alert, Answer answer) override { present({alert, nullptr, std::move(answer)}); }
    void beginSheet(AppWindow& window, const AlertSpec& alert, Answer answer) override {
        present({alert, &window, std::move(answer)});
    }

    // Answers the oldest alert still up.
    void answer(int button) {
        Shown next = std::move(pending.front());
        pending.pop_front();
        if (next.answer) {
            next.answer(button);
        }
    }
    std::vector<QString> messages() const {
        std::vector<QString> all;
        for (const auto& shown : history) {
            all.push_back(shown.alert.message);
        }
        return all;
    }

    std::optional<int> immediateAnswer;
    std::deque<Shown> pending;
    std::vector<Shown> history;

private:
    void present(Shown shown) {
        history.push_back({shown.alert, shown.sheetOn, {}});
        if (immediateAnswer) {
            if (shown.answer) {
                shown.answer(*immediateAnswer);
            }
            return;
        }
        pending.push_back(std::move(shown));
    }
};

class FakeStatusItem final : public StatusItemControl {
public:
    void show() override {
        ++shows;
        shown = true;
        visible = appears;
    }
    bool isVisible() const override { return visible; }
    void setTitle(const QString& text, bool badge) override {
        title = text;
        this->badge = badge;
    }
    void popUpMenu(const std::vector<viewkit::MenuItem>& items) override {
        menus.push_back(items);
        if (onMenu) {
            onMenu(items);
        }
    }
    void setClickHandler(std::function<void(StatusItemClick)> handler) override { click_ = std::move(handler); }
    void setVisibilityHandler(std::function<void(bool)> handler) override { visibility_ = std::move(handler); }

    void click(StatusItemClick click) {
        if (click_) {
            click_(click);
        }
    }
    void userRemoves() {
        visible = false;
        if (visibility_) {
            visibility_(false);
        }
    }
    // The titles of the entries of the last menu shown ("—" for a separator).
    QStringList lastMenuTitles() const {
        QStringList titles;
        for (const auto& item : menus.back()) {
            titles << (item.kind == viewkit::MenuItem::Kind::Divider ? QStringLiteral("\u2014") : item.title);
        }
        return titles;
    }

    bool shown = false;
    int shows = 0;
    // Whether show() makes the item visible (false: no tray and no room for the item's own window).
    bool appears = true;
    bool visible = false;
    QString title;
    bool badge = false;
    std::vector<std::vector<viewkit::MenuItem>> menus;
    std::function<void(const std::vector<viewkit::MenuItem>&)> onMenu;

private:
    std::function<void(StatusItemClick)> click_;
    std::function<void(bool)> visibility_;
};

class FakeApplicationShell final : public ApplicationShell {
public:
    bool isActive() const override { return active; }
    void activateIgnoringOtherApps() override {
        ++activations;
        if (activatesOnRequest) {
            active = true;
        }
    }
    void hideApplication() override { ++hides; }
    void setActivationHandler(std::function<void(bool)> handler) override { activation_ = std::move(handler); }
    void setHideShortcutHandler(std::function<bool()> handler) override { hideShortcut_ = std::move(handler); }
    void quit() override { ++quits; }

    void becomeActive(bool isActive) {
        active = isActive;
        if (activation_) {
            activation_(isActive);
        }
    }
    bool pressHideShortcut() { return hideShortcut_ && hideShortcut_(); }

    bool active = false;
    bool activatesOnRequest = true;
    int activations = 0;
    int hides = 0;
    int quits = 0;

private:
    std::function<void(bool)> activation_;
    std::function<bool()> hideShortcut_;
};

class FakeSoftwareUpdater final : public SoftwareUpdater {
public:
    bool isEnabled() const override { return enabled; }
    void setDelegate(SoftwareUpdaterDelegate* delegate) override { this->delegate = delegate; }
    void startUpdater() override { ++starts; }
    void setAutomaticallyChecksForUpdates(bool on) override { automaticChecks = on; }
    void setAutomaticallyDownloadsUpdates(bool on) override { automaticDownloads = on; }
    void checkForUpdatesInBackground() override { ++backgroundChecks; }
    void checkForUpdates() override { ++userChecks; }
    void installUpdateOnQuitIfPending() override { ++installOnQuitCalls; }
    void confirmStarted() override { ++confirmations; }

    bool enabled = true;
    SoftwareUpdaterDelegate* delegate = nullptr;
    int starts = 0;
    bool automaticChecks = false;
    std::optional<bool> automaticDownloads;
    int backgroundChecks = 0;
    int userChecks = 0;
    int installOnQuitCalls = 0;
    int confirmations = 0;
};

class FakeKivoStartupServices final : public KivoStartupServices {
public:
    FakeKivoStartupServices() { setShared(this); }
    ~FakeKivoStartupServices() override { setShared(nullptr); }

    std::optional<KivoSettingsLock> settingsLockingKivo() const override { return lock; }
    bool hasBlockingKivo() const override { return blocking; }
    bool focusSessionRunning(Date now) const override { return focusEndsAt && now.timeIntervalSince1970() < *focusEndsAt; }
    void startScanning(bool allowPrompt) override { calls.push_back(allowPrompt ? "startScanning(prompt)" : "startScanning"); }
    void startFocusTimer() override { calls.push_back("startFocusTimer"); }
    void startSettingsPull() override { calls.push_back("startSettingsPull"); }
    void startSettingsPullTimer() override { calls.push_back("startSettingsPullTimer"); }
    void startCloudListeners() override { calls.push_back("startCloudListeners"); }

    std::optional<KivoSettingsLock> lock;
    bool blocking = false;
    std::optional<double> focusEndsAt;
    std::vector<std::string> calls;
};

class FakeRemoteConfig final : public RemoteConfigSource {
public:
    FakeRemoteConfig() { setShared(this); }
    ~FakeRemoteConfig() override { setShared(nullptr); }

    bool isConfigured() const override { return configured; }
    void fetchAndActivate(FetchCompletion completion) override {
        ++fetches;
        completion(fetchError);
    }
    std::optional<bool> boolValue(const QString& key) const override {
        const auto it = flags.find(key);
        return it == flags.end() ? std::nullopt : std::optional<bool>(it->second);
    }

    bool configured = true;
    std::optional<QString> fetchError;
    std::map<QString, bool> flags;
    int fetches = 0;
};

}  // namespace plumloft::testing
