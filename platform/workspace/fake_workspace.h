#pragma once

#include <algorithm>
#include <map>
#include <utility>

#include "platform/workspace/window_level.h"
#include "platform/workspace/workspace.h"

namespace plumloft {

// A scriptable workspace for tests: the test launches, activates and terminates applications, and reads back
// what the code under test hid, activated and opened. Activating through the fake behaves as a real desktop
// would: the activated application comes to the front and the activation signal is sent.
class FakeWorkspace final : public Workspace {
public:
    struct OpenedApplication {
        QString location;
        QList<QUrl> urls;
        OpenConfiguration configuration;
    };

    bool isAvailable() const override { return available_; }
    WorkspaceCapabilities capabilities() const override { return available_ ? capabilities_ : WorkspaceCapabilities{}; }
    std::optional<RunningApplication> frontmostApplication() const override { return available_ ? front_ : std::nullopt; }
    std::vector<RunningApplication> runningApplications() const override {
        return available_ ? running_ : std::vector<RunningApplication>{};
    }
    std::optional<RunningApplication> runningApplication(int64_t processIdentifier) const override {
        for (const auto& application : runningApplications()) {
            if (processIdentifier != 0 && application.processIdentifier == processIdentifier) {
                return application;
            }
        }
        return std::nullopt;
    }

    bool hide(const RunningApplication& application) override {
        hidden_.push_back(application);
        if (!available_ || !isListed(application)) {
            return false;
        }
        if (front_ && *front_ == application) {
            front_.reset();
        }
        return true;
    }
    bool activate(const RunningApplication& application) override {
        activated_.push_back(application);
        if (!available_ || !isListed(application)) {
            return false;
        }
        bringToFront(application);
        return true;
    }

    std::optional<QString> applicationLocation(const QString& bundleIdentifier) const override {
        if (auto installed = installedApplication(bundleIdentifier)) {
            return installed->location;
        }
        return std::nullopt;
    }
    std::optional<InstalledApplication> installedApplication(const QString& bundleIdentifier) const override {
        ++applicationLookups;
        for (const auto& installed : installed_) {
            if (installed.bundleIdentifier == bundleIdentifier) {
                return installed;
            }
        }
        return std::nullopt;
    }
    std::vector<InstalledApplication> installedApplications() const override { return installed_; }
    std::optional<InstalledApplication> installedApplicationAt(const QString& location) const override {
        for (const auto* list : {&installed_, &unlisted_}) {
            for (const auto& application : *list) {
                if (application.location == location) {
                    return application;
                }
            }
        }
        // A program whose process runs now.
        for (const auto& running : runningApplications()) {
            if (running.executableLocation == location) {
                return InstalledApplication{running.bundleIdentifier, running.localizedName, location, QString()};
            }
        }
        return std::nullopt;
    }
    std::optional<QIcon> iconForFile(const QString& location) const override {
        auto found = icons_.find(location);
        return found == icons_.end() ? std::nullopt : std::optional<QIcon>(found->second);
    }

    void openApplication(const QString& location, const QList<QUrl>& urls, const OpenConfiguration& configuration,
                         OpenCompletion completion) override {
        opened_.push_back({location, urls, configuration});
        const bool known = std::any_of(installed_.begin(), installed_.end(),
                                       [&](const auto& installed) { return installed.location == location; });
        if (completion) {
            completion(!known ? QStringLiteral("No application at ") + location : openApplicationError_);
        }
    }
    // Every later openApplication of a known application fails with `error` (empty: succeeds again).
    void failOpeningApplications(const QString& error) { openApplicationError_ = error; }
    bool openURL(const QUrl& url) override {
        openedURLs_.push_back(url);
        return openURLResult_;
    }

    // Scripting.
    void setAvailable(bool available) { available_ = available; }
    // What the session can do while available; everything by default. Hiding still records the request where
    // the desktop cannot hide (the application stays in sight there).
    void setCapabilities(WorkspaceCapabilities capabilities) { capabilities_ = capabilities; }
    void addInstalled(InstalledApplication application) { installed_.push_back(std::move(application)); }
    // A desktop file that only a lookup by its path finds (outside the application folders).
    void addUnlistedDesktopFile(InstalledApplication application) { unlisted_.push_back(std::move(application)); }
    void setIcon(const QString& location, QIcon icon) { icons_[location] = std::move(icon); }
    void setOpenURLResult(bool result) { openURLResult_ = result; }
    // Starts an application: it is listed and the launch signal is sent; it does not come to the front.
    void launch(const RunningApplication& application) {
        running_.push_back(application);
        if (available_) {
            didLaunchApplication.send(application);
        }
    }
    // Brings a running (or not yet listed) application to the front as the user would.
    void userActivates(const RunningApplication& application) {
        if (!isListed(application)) {
            launch(application);
        }
        bringToFront(application);
    }
    void terminate(const RunningApplication& application) {
        std::erase(running_, application);
        if (front_ && *front_ == application) {
            front_.reset();
        }
        if (available_) {
            didTerminateApplication.send(application);
        }
    }

    const std::vector<RunningApplication>& hiddenApplications() const { return hidden_; }
    const std::vector<RunningApplication>& activatedApplications() const { return activated_; }
    const std::vector<OpenedApplication>& openedApplications() const { return opened_; }
    const std::vector<QUrl>& openedURLs() const { return openedURLs_; }
    // Lookups of one installed application (by location or as a whole) so far.
    mutable int applicationLookups = 0;

private:
    bool isListed(const RunningApplication& application) const {
        return std::find(running_.begin(), running_.end(), application) != running_.end();
    }
    void bringToFront(const RunningApplication& application) {
        if (front_ && *front_ == application) {
            return;
        }
        front_ = application;
        if (available_) {
            didActivateApplication.send(application);
        }
    }

    bool available_ = true;
    WorkspaceCapabilities capabilities_{true, true, true, true, true};
    std::optional<RunningApplication> front_;
    std::vector<RunningApplication> running_;
    std::vector<InstalledApplication> installed_;
    std::vector<InstalledApplication> unlisted_;
    std::map<QString, QIcon> icons_;
    bool openURLResult_ = true;
    QString openApplicationError_;
    std::vector<RunningApplication> hidden_;
    std::vector<RunningApplication> activated_;
    std::vector<OpenedApplication> opened_;
    std::vector<QUrl> openedURLs_;
};

// Records the windows it was asked to show at the highest level.
class FakeWindowLevel final : public WindowLevel {
public:
    void showAtHighestLevel(QWindow* window) override { shown_.push_back(window); }
    const std::vector<QWindow*>& shownWindows() const { return shown_; }

private:
    std::vector<QWindow*> shown_;
};

}  // namespace plumloft
