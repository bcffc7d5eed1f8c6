#include "fuzz/fuzz_targets.h"
#include "platform/updates/update_feed.h"

namespace plumloft::fuzz {

// The update feed: the parser answers an entry or refuses, and an entry it answers keeps the promises its
// callers rely on.
int updateFeed(const uint8_t* data, size_t size) {
    const QByteArray document(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto entry = parseUpdateFeed(document)) {
        check(entry->sha256.size() == 32 && entry->signature.size() == 64 && entry->size > 0 &&
                  entry->size <= kMaxUpdatePackageBytes && isAllowedUpdateURL(entry->packageURL) &&
                  compareVersions(entry->version, entry->version) == 0,
              "a feed entry that breaks its promises");
    }
    return 0;
}

}  // namespace plumloft::fuzz
