#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <QVariantMap>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "PlumLoft/model/blocked_app_info.h"
#include "PlumLoft/model/matched_site_info.h"
#include "PlumLoft/model/schedule.h"
#include "PlumLoftMacCore/group_rule_inputs.h"
#include "PlumLoftMacCore/legacy_schedule.h"
#include "platform/foundation/date.h"
#include "shared-core/schedule_bucket.h"

namespace plumloft {

class Calendar;

// One blocking group: what it limits (apps, website rules, the adult-site list), when (legacy schedule and time
// windows) and how (pause, unlock, daily opens, interventions, all as indexes into the option tables of
// GroupSettingOptions with custom values beside them).
//
// A plain value with no shared state: the engine's web decision reads copies of it on a worker thread, so
// everything here, the JSON form and the activity predicates included, is safe to call from any thread.
// Fields marked "stored only" and the spare fields carry no behaviour; they are read, compared, copied and
// written back unchanged so that values written by other versions survive.
struct RizovOdurivInstance {
    // A new group: a fresh id, the streak and the spare dates at the current moment, everything else at the
    // defaults below (pause 5 s, unlock 7 min, 5 opens a day, all day every day).
    RizovOdurivInstance();

    Schedule schedule;
    // Trusted only while the legacy fields still equal what the windows derive to.
    std::optional<std::vector<ScheduleBucket>> timeWindows;
    QUuid id;
    bool alwaysActive = true;
    bool whitelisted = true;  // stored only
    std::vector<BlockedAppInfo> apps;
    std::vector<MatchedSiteInfo> customSites;
    qint64 pauseTimeIndex = 1;
    qint64 unlockTimeIndex = 4;
    qint64 dailyOpenGoalIndex = 4;
    qint64 pauseMessageIndex = 1;
    QString pauseMessageCustom;
    bool increasePauseByOneSecond = false;  // stored only
    bool blockAfterMaxOpens = false;
    bool isDisabled = false;
    bool strictBlockedEnabled = false;
    qint64 gracePeriod = 0;  // stored only
    QString groupName;
    Date streakStart;
    qint64 alternativeExerciseIndex = 0;
    qint64 breathingTimeIndex = 0;
    qint64 exerciseUnlockTypeIndex = 0;  // stored only
    qint64 totalDailyTimeIndex = 0;      // stored only
    qint64 passwordNumberIndex = 0;
    bool passwordIncreasePerOpen = false;
    qint64 customDailyOpenGoal = 5;
    qint64 customPauseTime = 5;
    qint64 customUnlockTimeMinutes = 7;
    qint64 customUnlockTimeSeconds = 0;
    qint64 customPasswordCount = 1;
    qint64 numberStepsToUnlockIndex = 3;  // stored only
    qint64 quickUnlockTimeIndex = 0;      // stored only
    qint64 cooldownTimeIndex = 0;         // stored only
    bool hideStrictBlockedApps = false;   // stored only
    // Blocks the adult-site list.
    bool bool1 = false;
    bool bool2 = false;
    bool bool3 = false;
    bool bool4 = false;
    bool bool5 = false;
    bool bool6 = false;
    bool bool7 = false;
    bool bool8 = false;
    // Allow-list mode: every site is blocked except what the allow rules match.
    bool bool9 = false;
    qint64 int1 = 0;
    qint64 int2 = 0;
    qint64 int3 = 0;
    qint64 int4 = 0;
    qint64 int5 = 0;
    qint64 int6 = 0;
    qint64 int7 = 0;
    qint64 int8 = 0;
    QString string1;
    QString string2;
    QString string3;
    QString string4;
    Date date1;
    Date date2;
    Date date3;

    // All fields; groups with the same content and different ids differ.
    bool operator==(const RizovOdurivInstance&) const = default;

    bool blocksAdultSites() const { return bool1; }
    bool isAllowListMode() const { return bool9; }

    // --- JSON (the stored group list holds an array of these objects) ---

    // Every field under its own key, instants as seconds since 2001-01-01; "timeWindows" only when present.
    QJsonObject toJson() const;
    // Lenient about what is missing (new-group defaults), strict about wrong types, lenient about unreadable
    // time windows (dropped), and reads the legacy "sites" list and "customUnlockTime". A value that is not an
    // object is not a group.
    static std::optional<RizovOdurivInstance> fromJson(const QJsonValue& value, QString* error = nullptr);
    // The rules that replace a legacy site list: `contains` rules with fresh ids, allowing in allow-list mode.
    static std::vector<MatchedSiteInfo> rulesFromLegacySites(const std::vector<BlockedSiteInfo>& sites, bool allowListMode);

    // --- Values of the record itself ---

    // The unlock time in seconds (the custom minutes and seconds at the custom index). Writes a trace line.
    qint64 unlockSeconds() const;
    // "2 apps 3 sites", "1 app ", "1 site ", "None Selected".
    QString summaryText() const;
    // The rule named by a daily-opens key "<group id>|<rule id>" of this group; none for anything else.
    std::optional<MatchedSiteInfo> rule(const QString& opensKey) const;
    // The properties of the "saveInstance" analytics event.
    QVariantMap analyticsDictionary() const;

    // Appends a block rule for `pattern` (quick-add type, fresh id) unless a block rule has exactly that
    // pattern. No normalising, no saving.
    void addBlockedSite(const QString& pattern);
    // Replaces the first rule with `ruleId` by `rule`, which takes that id; nothing when no rule has it.
    void replaceRule(const QString& ruleId, MatchedSiteInfo rule);

    // --- Activity (read the current moment and calendar unless given) ---

    // Whether the group applies: never while disabled; the valid time windows decide, else always-active, else
    // the legacy span (with a two-second look-ahead).
    bool isActiveNow() const;
    bool isActive(Date now, const Calendar& calendar) const;
    // Whether it blocks strictly: the valid windows' strict test, else the legacy strict flag. Looks neither at
    // `isDisabled` nor at the legacy days and times.
    bool isStrictBlockedNow() const;
    bool isStrictBlocked(Date now, const Calendar& calendar) const;
    // Whether the current active period ends within 60 seconds.
    bool endsWithinNextMinute() const;
    bool endsWithinNextMinute(Date now, const Calendar& calendar) const;

    // --- Derived values ---

    // The legacy fields as the time-window operations take them.
    LegacySchedule legacySchedule() const;
    // The windows when valid against the legacy fields, else none.
    std::optional<std::vector<ScheduleBucket>> validTimeWindows() const;
    // The shown name of an unnamed group, from its list-mode patterns, app names and flags.
    QString defaultName() const;
    // Patterns of the rules whose action is the list mode's (allow rules in allow-list mode), repeats kept.
    std::vector<QString> listModePatterns() const;
    // No apps, no rules, neither flag, and a name of white space only.
    bool isBlank() const;
    // Hosts whose icons stand for the blocked sites, first occurrence kept; empty in allow-list mode.
    std::vector<QString> blockedSiteHosts() const;
    // What the group's rule summary is made from. Out-of-table indexes read as the nearest entry.
    GroupRuleInputs ruleInputs(bool countOpensPerApp) const;
    // The valid windows, else those of the legacy schedule; nothing stored.
    std::vector<ScheduleBucket> resolvedTimeWindows() const;
    // The same, but windows made from the legacy schedule are stored first, so the group's windows are valid after.
    std::vector<ScheduleBucket> materializeTimeWindows();
    // Stores the buckets and rewrites the legacy fields from them.
    void setTimeWindows(std::vector<ScheduleBucket> buckets);
    // The daily limit as time: "25 minutes", "2h 30m", "1 hour", "No daily limit", with " each" or " total"
    // when the group covers several items.
    QString dailyLimitText(bool countedPerItem) const;
    // Allow-list mode, the adult-site list, or more than one block rule and app together.
    bool coversSeveralItems() const;
};

}  // namespace plumloft
