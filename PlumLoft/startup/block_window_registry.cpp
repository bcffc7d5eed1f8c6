#include "PlumLoft/startup/block_window_registry.h"

#include "PlumLoft/browser/console_trace.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

BlockWindowRegistry::~BlockWindowRegistry() {
    for (auto& [bundleId, window] : activeBlockWindows_) {
        window->setCloseObserver({});
    }
}

void BlockWindowRegistry::addBlockWindow(std::shared_ptr<AppWindow> window, const QString& bundleId) {
    const auto existing = activeBlockWindows_.find(bundleId);
    if (existing != activeBlockWindows_.end() && existing->second != window) {
        // One block window per application: the one it replaces must not stay on screen without an entry.
        const std::shared_ptr<AppWindow> old = existing->second;
        activeBlockWindows_.erase(existing);
        old->setCloseObserver({});
        old->close();
        release(old);
        log(LogCategory::APP, QStringLiteral("Closed the earlier block window for ") + bundleId);
    }
    activeBlockWindows_[bundleId] = window;
    const AppWindow* raw = window.get();
    window->setCloseObserver([this, bundleId, raw] { windowWillClose(bundleId, raw); });
    log(LogCategory::APP, QStringLiteral("Adding block window for ") + bundleId);
}

void BlockWindowRegistry::windowWillClose(const QString& bundleId, const AppWindow* window) {
    ConsoleTrace::write(QStringLiteral("Block window closing for ") + bundleId);
    const auto it = activeBlockWindows_.find(bundleId);
    if (it == activeBlockWindows_.end() || it->second.get() != window) {
        return;
    }
    std::shared_ptr<AppWindow> closing = it->second;
    activeBlockWindows_.erase(it);
    closing->setCloseObserver({});
    log(LogCategory::APP, QStringLiteral("Removing block window for ") + bundleId);
    release(std::move(closing));
}

void BlockWindowRegistry::release(std::shared_ptr<AppWindow> window) {
    // The close may come from inside the window's own views (the unlock button): the window goes on the next
    // turn of the loop, once they have returned.
    RunLoop::main().post([window = std::move(window)] {});
}

std::vector<QString> BlockWindowRegistry::activeBundleIds() const {
    std::vector<QString> ids;
    for (const auto& [bundleId, window] : activeBlockWindows_) {
        ids.push_back(bundleId);
    }
    return ids;
}

bool BlockWindowRegistry::hasWindow(const QString& bundleId) const {
    return activeBlockWindows_.count(bundleId) > 0;
}

bool BlockWindowRegistry::isKeyOrMainWindow(const QString& bundleId) const {
    const auto it = activeBlockWindows_.find(bundleId);
    return it != activeBlockWindows_.end() && it->second->isKeyWindow();
}

void BlockWindowRegistry::raiseWindow(const QString& bundleId) {
    const auto it = activeBlockWindows_.find(bundleId);
    if (it != activeBlockWindows_.end()) {
        it->second->makeKeyAndOrderFront();
    }
}

void BlockWindowRegistry::closeWindow(const QString& bundleId) {
    const auto it = activeBlockWindows_.find(bundleId);
    if (it == activeBlockWindows_.end()) {
        return;
    }
    const std::shared_ptr<AppWindow> window = it->second;
    window->close();
    // A window whose close did not reach its observer (already hidden) still leaves the registry.
    const auto still = activeBlockWindows_.find(bundleId);
    if (still != activeBlockWindows_.end() && still->second == window) {
        window->setCloseObserver({});
        activeBlockWindows_.erase(still);
        release(window);
    }
}

}  // namespace plumloft
