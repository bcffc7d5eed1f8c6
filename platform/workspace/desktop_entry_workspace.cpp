#include "platform/workspace/desktop_entry_workspace.h"

#include <algorithm>
#include <utility>

#include "platform/workspace/desktop_entry.h"
#include "platform/workspace/desktop_entry_index.h"
#include "platform/workspace/workspace_x11.h"

namespace plumloft {

DesktopEntryWorkspace::DesktopEntryWorkspace(const DesktopEntryWorkspaceOptions& options) {
    const QStringList localeKeys = options.localeKeys ? *options.localeKeys : desktopEntryLocaleKeys(messagesLocaleName());
    const QStringList applicationDirs =
        options.applicationDirs.isEmpty() ? DesktopEntryIndex::defaultApplicationDirs() : options.applicationDirs;
    index_ = std::make_unique<DesktopEntryIndex>(applicationDirs, localeKeys);
    WorkspaceX11Options installedOptions;
    installedOptions.watchesDisplay = false;
    installedOptions.ownApplication = options.ownApplication;
    installedOptions.applicationDirs = applicationDirs;
    installedOptions.dataDirs = options.dataDirs;
    installedOptions.localeKeys = localeKeys;
    installed_ = std::make_unique<WorkspaceX11>(installedOptions);
}

DesktopEntryWorkspace::~DesktopEntryWorkspace() = default;

std::optional<QString> DesktopEntryWorkspace::applicationLocation(const QString& bundleIdentifier) const {
    return installed_->applicationLocation(bundleIdentifier);
}

std::optional<InstalledApplication> DesktopEntryWorkspace::installedApplication(const QString& bundleIdentifier) const {
    return installed_->installedApplication(bundleIdentifier);
}

std::vector<InstalledApplication> DesktopEntryWorkspace::installedApplications() const {
    return installed_->installedApplications();
}

std::optional<InstalledApplication> DesktopEntryWorkspace::installedApplicationAt(const QString& location) const {
    return installed_->installedApplicationAt(location);
}

std::optional<QIcon> DesktopEntryWorkspace::iconForFile(const QString& location) const {
    return installed_->iconForFile(location);
}

void DesktopEntryWorkspace::openApplication(const QString& location, const QList<QUrl>& urls,
                                            const OpenConfiguration& configuration, OpenCompletion completion) {
    installed_->openApplication(location, urls, configuration, std::move(completion));
}

bool DesktopEntryWorkspace::openURL(const QUrl& url) {
    return installed_->openURL(url);
}

void DesktopEntryWorkspace::announceRunningChanges(const std::vector<RunningApplication>& before,
                                                   std::vector<RunningApplication> after, const LivenessToken::Watch& alive) {
    for (const auto& application : before) {
        if (std::find(after.begin(), after.end(), application) == after.end()) {
            didTerminateApplication.send(application);
            if (!alive) {
                return;
            }
        }
    }
    for (const auto& application : after) {
        if (std::find(before.begin(), before.end(), application) == before.end()) {
            didLaunchApplication.send(application);
            if (!alive) {
                return;
            }
        }
    }
}

}  // namespace plumloft
