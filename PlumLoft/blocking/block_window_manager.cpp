#include "PlumLoft/blocking/block_window_manager.h"

namespace plumloft {
namespace {

BlockWindowManager*& installed() {
    static BlockWindowManager* manager = nullptr;
    return manager;
}

}  // namespace

BlockWindowManager& BlockWindowManager::shared() {
    static NoBlockWindows none;
    BlockWindowManager* manager = installed();
    return manager ? *manager : none;
}

void BlockWindowManager::setShared(BlockWindowManager* manager) {
    installed() = manager;
}

}  // namespace plumloft
