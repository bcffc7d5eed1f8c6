#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"

namespace plumloft {

class Calendar;
class RizovOdurivState;
struct RizovOdurivInstance;

// The live status of a group's sidebar row.
struct SidebarGroupStatus {
    enum class Kind { active, off, noContent, noWindows };

    Kind kind = Kind::active;
    // "Off", "Blocked", "3 left", or none.
    std::optional<QString> meta;

    bool operator==(const SidebarGroupStatus&) const = default;
};

// The status of `group` at `now`, with today's opens from the engine's tables; `countOpensPerItem` counts opens
// per app or site (else per group).
SidebarGroupStatus sidebarGroupStatus(const RizovOdurivInstance& group, const RizovOdurivState& engine, bool countOpensPerItem,
                                      Date now, const Calendar& calendar);

// The group can block at `now` (a strict window, or the older strict schedule).
bool isGroupBlockedNow(const RizovOdurivInstance& group, Date now, const Calendar& calendar);

// The daily goal row's meta: none before the goal is set up, else "2h left" or "1h 15m over".
std::optional<QString> dailyGoalSidebarMeta(bool onboarded, double usedSecondsToday, int goalMinutes);

// What a group's sidebar row shows as icons: a site pattern or an application's bundle identifier.
struct SidebarGroupItem {
    enum class Kind { site, app };
    Kind kind = Kind::site;
    QString text;
    bool operator==(const SidebarGroupItem&) const = default;
};

// The group's block-rule patterns, then its apps, each once in first-seen order and without empty apps; none in
// allow-list mode.
std::vector<SidebarGroupItem> sidebarGroupItems(const RizovOdurivInstance& group);

// The shown title of a group: its name trimmed, or none.
std::optional<QString> trimmedGroupName(const RizovOdurivInstance& group);

}  // namespace plumloft
