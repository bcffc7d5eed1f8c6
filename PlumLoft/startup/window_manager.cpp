#include "PlumLoft/startup/window_manager.h"

#include "platform/foundation/text_logger.h"

namespace plumloft {

WindowManager& WindowManager::shared() {
    static WindowManager* manager = new WindowManager();  // lives as long as the process
    return *manager;
}

std::shared_ptr<AppWindow> WindowManager::window(const QString& identifier) const {
    const auto it = windows_.find(identifier);
    return it == windows_.end() ? nullptr : it->second;
}

std::shared_ptr<AppWindow> WindowManager::settingsWindow(const std::function<std::shared_ptr<AppWindow>()>& build,
                                                         bool redesign) {
    const QString key = QString::fromLatin1(kSettings);
    if (const auto existing = window(key)) {
        if (settingsWindowIsRedesign_ == redesign) {
            log(LogCategory::SETT, QStringLiteral("Reusing existing settings window"));
            return existing;
        }
        log(LogCategory::SETT, QStringLiteral("Rebuilding the settings window for the %1 design")
                                   .arg(redesign ? QStringLiteral("new") : QStringLiteral("old")));
        closeSettingsWindow();
    }
    std::shared_ptr<AppWindow> made = build ? build() : nullptr;
    if (!made) {
        return nullptr;
    }
    settingsWindowIsRedesign_ = redesign;
    windows_[key] = made;
    return made;
}

void WindowManager::registerWindow(const QString& identifier, std::shared_ptr<AppWindow> window) {
    windows_[identifier] = std::move(window);
}

void WindowManager::closeSettingsWindow() {
    const auto it = windows_.find(QString::fromLatin1(kSettings));
    if (it != windows_.end()) {
        const std::shared_ptr<AppWindow> window = it->second;
        windows_.erase(it);
        if (window) {
            window->close();
        }
    }
    settingsWindowIsRedesign_.reset();
}

void WindowManager::closeWindow(const QString& identifier) {
    const std::shared_ptr<AppWindow> found = window(identifier);
    if (!found) {
        log(LogCategory::APP, QStringLiteral("Window not found for identifier ") + identifier);
        return;
    }
    log(LogCategory::APP, QStringLiteral("Closing window: ") + found->description());
    found->close();
}

void WindowManager::forgetAll() {
    windows_.clear();
    settingsWindowIsRedesign_.reset();
}

}  // namespace plumloft
