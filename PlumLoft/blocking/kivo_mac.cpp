#include "PlumLoft/blocking/kivo_mac.h"

#include <atomic>

namespace plumloft {
namespace {

std::atomic<KivoMac*>& installed() {
    static std::atomic<KivoMac*> kivo{nullptr};
    return kivo;
}

}  // namespace

KivoMac& KivoMac::shared() {
    static NoKivoPaired none;
    KivoMac* kivo = installed().load();
    return kivo ? *kivo : none;
}

void KivoMac::setShared(KivoMac* kivo) {
    installed().store(kivo);
}

}  // namespace plumloft
