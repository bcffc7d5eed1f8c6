#include "PlumLoft/blocking/kivo_mac.h"

#include <atomic>

namespace plumloft {
namespace {

std::atomic<KivoMac*>& installedKivoMac() {
    static std::atomic<KivoMac*> kivo{nullptr};
    return kivo;
}

}  // namespace

KivoMac& KivoMac::shared() {
    static NoKivoPaired none;
    KivoMac* kivo = installedKivoMac().load();
    return kivo ? *kivo : none;
}

void KivoMac::setShared(KivoMac* kivo) {
    installedKivoMac().store(kivo);
}

}  // namespace plumloft
