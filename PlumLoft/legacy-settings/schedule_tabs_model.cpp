#include "PlumLoft/legacy-settings/schedule_tabs_model.h"

#include <QLocale>
#include <algorithm>
#include <cstdio>

#include "platform/analytics/logger.h"

namespace plumloft {
namespace {

int minuteOf(const SpecificTime& time) {
    const SpecificTime normalized = normalizedTimeOfDay(time.hour, time.minute);
    return static_cast<int>(normalized.hour * 60 + normalized.minute);
}

}  // namespace

std::bitset<1440> legacySpanCoverage(const SpecificTime& start, const SpecificTime& end) {
    std::bitset<1440> covered;
    const int from = minuteOf(start);
    const int to = minuteOf(end);
    for (int minute = from; minute != to; minute = (minute + 1) % 1440) {
        covered.set(static_cast<size_t>(minute));
    }
    return covered;
}

std::vector<QString> legacySpanLoosenings(const Schedule& before, const Schedule& after) {
    const auto old = legacySpanCoverage(before.startTime, before.endTime);
    const auto kept = legacySpanCoverage(after.startTime, after.endTime);
    const auto lost = old & ~kept;
    if (lost.none()) {
        return {};
    }
    std::vector<QString> reasons;
    const int start = minuteOf(before.startTime);
    const int lastMinute = (minuteOf(before.endTime) + 1439) % 1440;
    if (lost.test(static_cast<size_t>(start))) {
        reasons.push_back(QStringLiteral("Start time moved forward"));
    }
    if (lost.test(static_cast<size_t>(lastMinute))) {
        reasons.push_back(QStringLiteral("End time moved backward"));
    }
    if (reasons.empty()) {
        reasons.push_back(QStringLiteral("Start time moved forward"));
    }
    return reasons;
}

ScheduleTabsModel::ScheduleTabsModel(LegacyGroupEdits& edits) : edits_(edits) {}

// --- Schedule ---

bool ScheduleTabsModel::alwaysActive() const {
    const auto group = edits_.selectedGroup();
    return group && group->alwaysActive;
}

void ScheduleTabsModel::setAlwaysActive(bool on) {
    if (!edits_.selectedGroup()) {
        return;
    }
    std::printf("All active status changed to %s\n", on ? "true" : "false");
    edits_.editSchedule(
        on,
        [on](RizovOdurivInstance& g) {
            g.alwaysActive = on;
            if (on) {
                std::fill(g.schedule.daysActive.begin(), g.schedule.daysActive.end(), true);
            }
        },
        nullptr,
        [on] {
            Logger::logEvent(QStringLiteral("AlwaysActive"), {{QStringLiteral("enabled"), on}});
        });
}

bool ScheduleTabsModel::showsDaysAndTimes() const {
    const auto group = edits_.selectedGroup();
    return group && !group->alwaysActive;
}

std::vector<bool> ScheduleTabsModel::daysActive() const {
    const auto group = edits_.selectedGroup();
    return group ? group->schedule.daysActive : std::vector<bool>{};
}

void ScheduleTabsModel::toggleActiveDay(int index) {
    std::vector<bool> days = daysActive();
    if (index < 0 || static_cast<size_t>(index) >= days.size()) {
        return;
    }
    const auto before = std::count(days.begin(), days.end(), true);
    days[static_cast<size_t>(index)] = !days[static_cast<size_t>(index)];
    const auto after = std::count(days.begin(), days.end(), true);
    const bool dayOff = after < before;
    edits_.editSchedule(
        !dayOff, [days](RizovOdurivInstance& g) { g.schedule.daysActive = days; },
        [dayOff] { return dayOff ? std::vector<QString>{QStringLiteral("Days deactivated")} : std::vector<QString>{}; },
        [] { Logger::logPlainEvent(QStringLiteral("pauseTimeRangeChanged")); });
}

Schedule ScheduleTabsModel::schedule() const {
    const auto group = edits_.selectedGroup();
    return group ? group->schedule : Schedule();
}

void ScheduleTabsModel::setScheduleTimes(const Schedule& schedule) {
    const auto group = edits_.selectedGroup();
    if (!group) {
        return;
    }
    const std::vector<QString> reasons = legacySpanLoosenings(group->schedule, schedule);
    edits_.editSchedule(
        reasons.empty(), [schedule](RizovOdurivInstance& g) { g.schedule = schedule; }, [reasons] { return reasons; },
        [] { Logger::logPlainEvent(QStringLiteral("pauseTimeRangeChanged")); });
}

QStringList ScheduleTabsModel::dayLetters() {
    return {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"),
            QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("S")};
}

QStringList ScheduleTabsModel::dayAccessibilityNames() {
    QStringList names;
    const QLocale locale;
    // Qt counts Monday as 1 and Sunday as 7.
    for (const int qtDay : {7, 1, 2, 3, 4, 5, 6}) {
        names << locale.dayName(qtDay, QLocale::LongFormat);
    }
    return names;
}

// --- Strict block ---

bool ScheduleTabsModel::strictBlockedEnabled() const {
    const auto group = edits_.selectedGroup();
    return group && group->strictBlockedEnabled;
}

void ScheduleTabsModel::setStrictBlock(bool on) {
    const auto group = edits_.selectedGroup();
    if (!group) {
        return;
    }
    const bool wasOn = group->strictBlockedEnabled;
    const bool turnedOff = wasOn && !on;
    edits_.editSchedule(
        !turnedOff, [on](RizovOdurivInstance& g) { g.strictBlockedEnabled = on; },
        [turnedOff] {
            return turnedOff ? std::vector<QString>{QStringLiteral("Strict block disabled")} : std::vector<QString>{};
        },
        [on] {
            Logger::logEvent(QStringLiteral("AlwaysBlock"), {{QStringLiteral("enabled"), on}});
        });
}

bool ScheduleTabsModel::blockAfterMaxOpens() const {
    const auto group = edits_.selectedGroup();
    return group && group->blockAfterMaxOpens;
}

void ScheduleTabsModel::setBlockAfterOpens(bool on) {
    const auto group = edits_.selectedGroup();
    if (!group || group->strictBlockedEnabled) {
        return;
    }
    const bool turnedOff = group->blockAfterMaxOpens && !on;
    edits_.edit(!turnedOff, [on, turnedOff](const LegacyEditTarget& target) {
        if (!target.write([on](RizovOdurivInstance& g) { g.blockAfterMaxOpens = on; })) {
            return;
        }
        Logger::logEvent(QStringLiteral("BlockAfterOpens"), {{QStringLiteral("enabled"), on}});
        if (turnedOff) {
            target.resetStreak(QStringLiteral("Block after opens disabled"));
        }
    });
}

}  // namespace plumloft
