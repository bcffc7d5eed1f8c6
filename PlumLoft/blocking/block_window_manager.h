#pragma once

#include <QString>
#include <vector>

namespace plumloft {

// The registry of open block windows, one per application bundle identifier at most. The block-window
// presenter owns the windows and implements it; the engine only reads the table, raises a window and closes
// windows that are no longer due. Until a presenter is installed no window is ever open. Main thread.
class BlockWindowManager {
public:
    virtual ~BlockWindowManager() = default;

    // The bundle identifiers with an open block window.
    virtual std::vector<QString> activeBundleIds() const = 0;
    virtual bool hasWindow(const QString& bundleId) const = 0;
    // The window for the bundle identifier is the key or the main window.
    virtual bool isKeyOrMainWindow(const QString& bundleId) const = 0;
    // Puts the window at the highest level, makes it key, orders it front and activates the program.
    virtual void raiseWindow(const QString& bundleId) = 0;
    // Closes the window, which also removes its entry.
    virtual void closeWindow(const QString& bundleId) = 0;

    static BlockWindowManager& shared();
    // Not owned; nullptr restores the registry without windows.
    static void setShared(BlockWindowManager* manager);
};

// No presenter installed: no windows.
class NoBlockWindows final : public BlockWindowManager {
public:
    std::vector<QString> activeBundleIds() const override { return {}; }
    bool hasWindow(const QString&) const override { return false; }
    bool isKeyOrMainWindow(const QString&) const override { return false; }
    void raiseWindow(const QString&) override {}
    void closeWindow(const QString&) override {}
};

}  // namespace plumloft
