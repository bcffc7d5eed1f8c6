#pragma once

#include <QString>
#include <QUuid>
#include <vector>

#include "PlumLoft/model/rizov_oduriv_instance.h"

namespace plumloft::testing {

// A rule with a readable id ("r-<pattern>") so that opens keys in tests are predictable.
inline MatchedSiteInfo rule(URLRuleType type, const QString& pattern, RuleAction action = RuleAction::block,
                            bool highPriority = false) {
    MatchedSiteInfo made = MatchedSiteInfo::make(type, pattern, action, highPriority);
    made.id = QStringLiteral("r-") + pattern;
    return made;
}

inline MatchedSiteInfo contains(const QString& pattern, RuleAction action = RuleAction::block) {
    return rule(URLRuleType::contains, pattern, action);
}

// An enabled, always-active group without time windows, with the given rules and a fixed id.
inline RizovOdurivInstance group(const QString& name, std::vector<MatchedSiteInfo> rules, int idSeed = 1) {
    RizovOdurivInstance made;
    made.groupName = name;
    made.customSites = std::move(rules);
    made.timeWindows.reset();
    made.alwaysActive = true;
    made.id = QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(idSeed, 12, 10, QLatin1Char('0')));
    return made;
}

// The group's windows become one bucket of `kind` covering every minute of every day (valid windows).
inline RizovOdurivInstance withAllDayWindow(RizovOdurivInstance made, ScheduleKind kind) {
    made.setTimeWindows({ScheduleBucket{kind, {ScheduleInterval::allDay()}}});
    return made;
}

inline BlockedAppInfo app(const QString& bundleId, const QString& name = QStringLiteral("App")) {
    return BlockedAppInfo::make(QStringLiteral("/usr/share/applications/") + bundleId + QStringLiteral(".desktop"), name,
                                bundleId);
}

}  // namespace plumloft::testing
