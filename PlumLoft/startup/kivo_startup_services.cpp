#include "PlumLoft/startup/kivo_startup_services.h"

namespace plumloft {
namespace {

KivoStartupServices*& installedServices() {
    static KivoStartupServices* services = nullptr;
    return services;
}

}  // namespace

KivoStartupServices& KivoStartupServices::shared() {
    static KivoStartupServices none;
    KivoStartupServices* services = installedServices();
    return services ? *services : none;
}

void KivoStartupServices::setShared(KivoStartupServices* services) {
    installedServices() = services;
}

}  // namespace plumloft
