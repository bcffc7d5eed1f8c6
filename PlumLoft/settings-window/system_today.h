#pragma once

#include <QString>
#include <QUuid>
#include <optional>
#include <utility>
#include <vector>

#include "PlumLoft/main-window/redesign_route.h"
#include "platform/foundation/date.h"
#include "viewkit/style.h"

namespace plumloft {

class Calendar;
class RizovOdurivGlobalSettings;
class RizovOdurivState;
class Workspace;
struct RizovOdurivInstance;

// Today's state of the groups and the running unlocks, as the tray popover lists them. Pure functions of the
// engine, the settings and a moment; the popover asks once a second.
namespace SystemToday {

struct GroupRow {
    QUuid id;
    QString title;
    viewkit::Color dot;
    // The short status ("Off", "Blocked until 5 PM", "2 opens left"); none when there is nothing to say.
    std::optional<QString> meta;
    bool operator==(const GroupRow&) const = default;
};

struct UnlockRow {
    QString id;
    QString title;
    qint64 remainingSeconds = 0;
    double fractionLeft = 0;
    bool operator==(const UnlockRow&) const = default;
};

}  // namespace SystemToday

// One row per group that limits something (rules, apps, the adult-site list or allow-list mode), in list order.
std::vector<SystemToday::GroupRow> todayGroupRows(const RizovOdurivState& engine, const RizovOdurivGlobalSettings& settings,
                                                  Date moment, const Calendar& calendar);
// One row per unlock open at `moment`, fewest seconds left first.
std::vector<SystemToday::UnlockRow> todayUnlockRows(const RizovOdurivState& engine, Date moment,
                                                    const Workspace* workspace = nullptr);
// The website rule's pattern, the group's title, the application's name, else the id itself. `workspace` names
// applications that no group lists but that run.
QString todayUnlockTitle(const QString& unlockId, const RizovOdurivState& engine, const Workspace* workspace = nullptr);
// Opens left today and whether the group has a daily limit at all.
std::pair<qint64, bool> todayOpensLeft(const RizovOdurivInstance& group, const RizovOdurivState& engine,
                                       const RizovOdurivGlobalSettings& settings, Date moment);
// When the strict block that is on at `moment` ends, following chained windows and stopping at a break; none
// when it cannot be found within eight windows or lies more than a day ahead.
std::optional<Date> todayStrictBlockEnd(const RizovOdurivInstance& group, Date moment, const Calendar& calendar);
// The group an unlock belongs to, else the Websites page.
RedesignRoute unlockRowRoute(const QString& unlockId, const RizovOdurivState& engine);
// The title a group row shows: the trimmed name, else the name made from what the group limits.
QString todayGroupTitle(const RizovOdurivInstance& group);

}  // namespace plumloft
