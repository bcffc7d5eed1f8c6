#include "PlumLoft/startup/kivo_startup_services.h"

namespace plumloft {
namespace {

KivoStartupServices*& installed() {
    static KivoStartupServices* services = nullptr;
    return services;
}

}  // namespace

KivoStartupServices& KivoStartupServices::shared() {
    static KivoStartupServices none;
    KivoStartupServices* services = installed();
    return services ? *services : none;
}

void KivoStartupServices::setShared(KivoStartupServices* services) {
    installed() = services;
}

}  // namespace plumloft
