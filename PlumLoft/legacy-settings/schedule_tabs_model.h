#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <bitset>
#include <vector>

#include "PlumLoft/legacy-settings/legacy_group_edits.h"
#include "PlumLoft/model/schedule.h"

namespace plumloft {

// The minutes of the day a legacy daily span covers: from the start up to the end, over midnight when the end
// is earlier, nothing when they are equal.
std::bitset<1440> legacySpanCoverage(const SpecificTime& start, const SpecificTime& end);

// Why moving a daily span from `before` to `after` loosens it, judged by the minutes it covers with wrap-around
// (20:00-06:00 moved to 05:00-06:00 loses the evening): "Start time moved forward" when the old start is no
// longer covered, "End time moved backward" when the old end's last minute is not; the first of them when
// minutes are lost elsewhere. Empty when every minute stays covered.
std::vector<QString> legacySpanLoosenings(const Schedule& before, const Schedule& after);

// The classic page's "Schedule" and "Strict Block" sections: always active, the active days and the daily
// span, and the two strict switches. Each follows the edit pattern; an edit that would make the group's time
// windows invalid counts as a loosening too (see LegacyGroupEdits). Main thread only.
class ScheduleTabsModel {
public:
    explicit ScheduleTabsModel(LegacyGroupEdits& edits);

    bool showsControls() const { return edits_.selectedIndex().has_value(); }

    // --- Schedule ---

    bool alwaysActive() const;
    void setAlwaysActive(bool on);
    // The day buttons and the span show while the group is not always active.
    bool showsDaysAndTimes() const;
    std::vector<bool> daysActive() const;
    void toggleActiveDay(int index);
    // The span as the time pickers show it: the group's, or 0:00 to 23:59 every day without a group.
    Schedule schedule() const;
    void setScheduleTimes(const Schedule& schedule);
    // "S", "M", "T", "W", "T", "F", "S" and the locale's full names, Sunday first.
    static QStringList dayLetters();
    static QStringList dayAccessibilityNames();

    // --- Strict block ---

    bool strictBlockedEnabled() const;
    void setStrictBlock(bool on);
    bool blockAfterMaxOpens() const;
    // Disabled (and dimmed) while "Always block" is on.
    bool canChangeBlockAfterOpens() const { return !strictBlockedEnabled(); }
    void setBlockAfterOpens(bool on);

private:
    LegacyGroupEdits& edits_;
};

}  // namespace plumloft
