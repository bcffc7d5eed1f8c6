#include "PlumLoft/screentime/screen_time_browsers.h"

#include <algorithm>

namespace plumloft {
namespace {

template <size_t N>
bool listed(const std::array<const char*, N>& ids, const QString& bundleId) {
    return std::any_of(ids.begin(), ids.end(), [&](const char* id) { return bundleId == QLatin1String(id); });
}

}  // namespace

bool isScreenTimeBrowser(const QString& bundleId) {
    return std::any_of(kKnownBrowsers.begin(), kKnownBrowsers.end(),
                       [&](const KnownBrowserEntry& entry) { return bundleId == QLatin1String(entry.bundleId); });
}
bool isScreenTimeIgnored(const QString& bundleId) {
    return listed(kScreenTimeIgnoredBundleIds, bundleId);
}

}  // namespace plumloft
