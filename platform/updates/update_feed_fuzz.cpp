// Fuzz entry point of the update feed parser: any bytes go in, the parser answers an entry or refuses, and an
// entry it answers keeps the promises its callers rely on.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "platform/updates/update_feed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray document(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const auto entry = plumloft::parseUpdateFeed(document);
    if (entry) {
        const bool kept = entry->sha256.size() == 32 && entry->signature.size() == 64 && entry->size > 0 &&
                          entry->size <= plumloft::kMaxUpdatePackageBytes && plumloft::isAllowedUpdateURL(entry->packageURL) &&
                          plumloft::compareVersions(entry->version, entry->version) == 0;
        if (!kept) {
            std::abort();
        }
    }
    return 0;
}
