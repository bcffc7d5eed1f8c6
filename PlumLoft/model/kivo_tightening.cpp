#include "PlumLoft/model/kivo_tightening.h"

#include <algorithm>
#include <set>

#include "PlumLoft/model/kivo.h"
#include "PlumLoft/model/time_window_week_coverage.h"
#include "shared-core/schedule_bucket.h"

namespace plumloft {
namespace {

std::set<QString> bundleIds(const std::vector<BlockedAppInfo>& apps) {
    std::set<QString> ids;
    for (const BlockedAppInfo& app : apps) {
        ids.insert(app.appBundle);
    }
    return ids;
}

template <typename Small, typename Large>
bool isSubset(const Small& small, const Large& large) {
    return std::all_of(small.begin(), small.end(),
                       [&](const auto& item) { return std::find(large.begin(), large.end(), item) != large.end(); });
}

std::vector<QString> effectiveAllowedSites(const Kivo& kivo) {
    if (kivo.allowedSitesLocal) {
        return *kivo.allowedSitesLocal;
    }
    return kivo.customWebsites.value_or(std::vector<QString>{});
}

// The windows as the week coverage reads them: a Kivo without an active full-block window blocks all week
// unless focus sessions are on.
std::vector<ScheduleBucket> scheduleBuckets(const Kivo& kivo) {
    std::vector<ScheduleInterval> blocks = activeScheduleIntervals(kivo.blockIntervals());
    if (blocks.empty() && !kivo.isFocusEnabled()) {
        blocks.push_back(ScheduleInterval::allDay());
    }
    return {ScheduleBucket{ScheduleKind::strict, std::move(blocks)},
            ScheduleBucket{ScheduleKind::breakTime, activeScheduleIntervals(kivo.breakIntervals())}};
}

}  // namespace

bool isTighteningEdit(const Kivo& stored, const Kivo& proposed, KivoScheduleEdits schedule) {
    if (!isSubset(std::set<QString>(stored.sites.begin(), stored.sites.end()), proposed.sites)) {
        return false;
    }
    if (!isSubset(bundleIds(stored.apps), bundleIds(proposed.apps))) {
        return false;
    }
    if (!isSubset(effectiveAllowedSites(proposed), effectiveAllowedSites(stored))) {
        return false;
    }
    if (!isSubset(bundleIds(proposed.whitelistedApps()), bundleIds(stored.whitelistedApps()))) {
        return false;
    }
    if (proposed.loftPhoneMode.value_or(false) != stored.loftPhoneMode.value_or(false)) {
        return false;
    }
    if (proposed.allowAllWebsites.value_or(false) && !stored.allowAllWebsites.value_or(false)) {
        return false;
    }

    Kivo rest = proposed;
    rest.sites = stored.sites;
    rest.apps = stored.apps;
    rest.allowedSitesLocal = stored.allowedSitesLocal;
    rest.whitelistedAppsRaw = stored.whitelistedAppsRaw;
    rest.loftPhoneMode = stored.loftPhoneMode;
    rest.allowAllWebsites = stored.allowAllWebsites;
    if (schedule == KivoScheduleEdits::notLoosened) {
        rest.blockIntervalsRaw = stored.blockIntervalsRaw;
        rest.breakIntervalsRaw = stored.breakIntervalsRaw;
    }
    if (!(rest == stored)) {
        return false;
    }
    return schedule == KivoScheduleEdits::unchanged || !timeWindowsLoosened(scheduleBuckets(stored), scheduleBuckets(proposed));
}

}  // namespace plumloft
