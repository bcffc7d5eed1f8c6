#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "PlumLoft/startup/app_window.h"

namespace plumloft {

// The application's own windows by identifier; the main window is "settings". Holds its windows strongly.
// Process-wide (`shared`), main thread only.
class WindowManager {
public:
    static constexpr char kSettings[] = "settings";

    static WindowManager& shared();

    const std::map<QString, std::shared_ptr<AppWindow>>& windows() const { return windows_; }
    std::shared_ptr<AppWindow> window(const QString& identifier) const;
    // Which design the registered main window was built for; absent when none was built.
    std::optional<bool> settingsWindowIsRedesign() const { return settingsWindowIsRedesign_; }

    // The main window: the registered one when it was built for `redesign`, else a new one from `build`
    // (registered under "settings"; the old one is closed first). `build` may answer null (no main window can
    // be made): nothing is registered then.
    std::shared_ptr<AppWindow> settingsWindow(const std::function<std::shared_ptr<AppWindow>()>& build, bool redesign);
    void registerWindow(const QString& identifier, std::shared_ptr<AppWindow> window);

    // Closes the main window, forgets it and its design.
    void closeSettingsWindow();
    // Closes the window registered under `identifier`; the entry stays.
    void closeWindow(const QString& identifier);

    // Forgets every window without closing it: at the end of the process, and between tests.
    void forgetAll();

private:
    std::map<QString, std::shared_ptr<AppWindow>> windows_;
    std::optional<bool> settingsWindowIsRedesign_;
};

}  // namespace plumloft
