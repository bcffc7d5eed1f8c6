#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace plumloft {

// Neutral facts about a group's rules, from which its plain-language summary is written. The phone
// application fills fields the desktop never sets (an earned gate, a cooldown, a grace period, a daily cap of
// minutes, trimly site names); the sentences read all of them.
struct RuleFacts {
    enum class SelectionUnit {
        single,  // one app or site in all
        apps,
        sites,
        appsAndSites,
    };

    // The windows of one kind, described by their first window and their number.
    struct Window {
        int count = 0;
        bool isAllDay = false;
        bool isEveryDay = false;
        QString timeText;
        QString daysText;

        bool operator==(const Window&) const = default;
    };

    bool isDisabled = false;
    // Limits apply at some time: there are limited windows and the group is not blocked around the clock.
    bool hasLimitRule = false;
    // What has to be done to open, when it is not simply the pause.
    std::optional<QString> gateLabel;
    bool gateIsEarned = false;
    int pauseSeconds = 0;
    int unlockSeconds = 0;
    std::optional<int> cooldownSeconds;
    std::optional<int> gracePeriodMinutes;
    std::optional<int> dailyOpensLimit;
    bool blocksAfterOpens = false;
    bool countOpensPerApp = false;
    SelectionUnit selectionUnit = SelectionUnit::single;
    std::optional<int> dailyCapMinutes;
    std::optional<Window> limitWindows;
    std::optional<Window> blockWindows;
    std::optional<Window> breakWindows;
    std::vector<QString> trimlySiteNames;

    bool operator==(const RuleFacts&) const = default;
};

}  // namespace plumloft
