// Fuzz target of the Kivo advertisement frames, the bytes any nearby radio can send. The first byte says which
// service identifiers carry data (bit 0 the Eddystone one, bit 1 the status one); the rest is split between them.
// Whatever decodes must name a Kivo in the one id form, and the two status parses must agree.
#include <map>

#include "PlumLoft/kivo-engine/kivo_advertisement.h"
#include "fuzz/fuzz_targets.h"

namespace plumloft::fuzz {
namespace {

bool isKivoId(const QString& id) {
    if (id.size() != 15 || !id.startsWith(QLatin1String("PL-"))) {
        return false;
    }
    for (const QChar c : id.mid(3)) {
        if (!(c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('F')))) {
            return false;
        }
    }
    return true;
}

}  // namespace

int kivoFrame(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const qsizetype half = rest.size() / 2;
    std::map<quint16, QByteArray> serviceData;
    if (data[0] & 1) {
        serviceData[kKivoEddystoneService] = (data[0] & 2) ? rest.left(half) : rest;
    }
    if (data[0] & 2) {
        serviceData[kKivoStatusService] = (data[0] & 1) ? rest.mid(half) : rest;
    }

    const auto decoded = decodeKivoAdvertisement(serviceData, -60, Date::fromSecondsSince1970(0));
    if (decoded) {
        check(isKivoId(decoded->kivoId), "a decoded advertisement has a malformed Kivo id");
        check(decoded->kivoId.mid(3) == decoded->instance, "the Kivo id and the instance differ");
    }
    if (const auto status = serviceData.find(kKivoStatusService); status != serviceData.end()) {
        const auto full = parseStatusFrame(status->second);
        const auto idOnly = parseStatusFrameId(status->second);
        if (const auto* frame = std::get_if<KivoStatusFrame>(&full)) {
            check(idOnly == frame->hardwareId, "the id-only parse rejects a frame the full parse reads");
        }
    }
    return 0;
}

}  // namespace plumloft::fuzz
