#pragma once

#include <algorithm>
#include <vector>

#include "PlumLoft/blocking/block_window_manager.h"

namespace plumloft::testing {

// Block windows a test opens by bundle identifier; records what the engine raised and closed.
class FakeBlockWindowManager final : public BlockWindowManager {
public:
    std::vector<QString> activeBundleIds() const override { return open; }
    bool hasWindow(const QString& bundleId) const override { return std::find(open.begin(), open.end(), bundleId) != open.end(); }
    bool isKeyOrMainWindow(const QString& bundleId) const override {
        return std::find(keyOrMain.begin(), keyOrMain.end(), bundleId) != keyOrMain.end();
    }
    void raiseWindow(const QString& bundleId) override { raised.push_back(bundleId); }
    void closeWindow(const QString& bundleId) override {
        closed.push_back(bundleId);
        std::erase(open, bundleId);
    }

    std::vector<QString> open;
    std::vector<QString> keyOrMain;
    std::vector<QString> raised;
    std::vector<QString> closed;
};

}  // namespace plumloft::testing
