#include "PlumLoft/blocking/block_window_manager.h"

namespace plumloft {
namespace {

BlockWindowManager*& installedManager() {
    static BlockWindowManager* manager = nullptr;
    return manager;
}

}  // namespace

BlockWindowManager& BlockWindowManager::shared() {
    static NoBlockWindows none;
    BlockWindowManager* manager = installedManager();
    return manager ? *manager : none;
}

void BlockWindowManager::setShared(BlockWindowManager* manager) {
    installedManager() = manager;
}

}  // namespace plumloft
