#pragma once

#include <QString>
#include <map>
#include <memory>

#include "PlumLoft/blocking/block_window_manager.h"
#include "PlumLoft/startup/app_window.h"

namespace plumloft {

// The open block windows by bundle identifier, as the engine sees them through BlockWindowManager. A window
// leaves the registry when it closes, whoever closes it. Registering a window for an identifier that already
// has one closes the old one first, so no block window is ever left open without an entry. Main thread.
class BlockWindowRegistry final : public BlockWindowManager {
public:
    BlockWindowRegistry() = default;
    ~BlockWindowRegistry() override;
    BlockWindowRegistry(const BlockWindowRegistry&) = delete;
    BlockWindowRegistry& operator=(const BlockWindowRegistry&) = delete;

    void addBlockWindow(std::shared_ptr<AppWindow> window, const QString& bundleId);
    const std::map<QString, std::shared_ptr<AppWindow>>& activeBlockWindows() const { return activeBlockWindows_; }

    // --- BlockWindowManager ---
    std::vector<QString> activeBundleIds() const override;
    bool hasWindow(const QString& bundleId) const override;
    bool isKeyOrMainWindow(const QString& bundleId) const override;
    void raiseWindow(const QString& bundleId) override;
    void closeWindow(const QString& bundleId) override;

private:
    void windowWillClose(const QString& bundleId, const AppWindow* window);
    static void release(std::shared_ptr<AppWindow> window);

    std::map<QString, std::shared_ptr<AppWindow>> activeBlockWindows_;
};

}  // namespace plumloft
