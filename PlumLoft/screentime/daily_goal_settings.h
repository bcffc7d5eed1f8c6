#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

#include "platform/foundation/published.h"
#include "shared-core/daily_goal_hurt_windows.h"
#include "shared-core/day_flags.h"

namespace plumloft {

class Defaults;

// What the user chose for the daily goal. Each value lives under its "dailyGoal." key in the shared suite: read
// once at creation (a missing key or a value of the wrong kind gives the default) and written the moment it is
// set. Every setter announces the change first, which the goal model collects. Values are not checked on
// assignment; the screens offer only valid ones. A stored goal or warning that is none of the choices (an older
// version or another device wrote it) is moved to the nearest choice on reading and written back, so the pickers
// show what the notifications do. Main thread only.
class DailyGoalSettings : public ObservableObject {
public:
    static constexpr qint64 kDefaultGoalMinutes = 240;
    static constexpr int kDefaultBedtimeHour = 23;
    static constexpr int kDefaultWorkStartHour = 9;
    static constexpr int kDefaultWorkEndHour = 17;
    static constexpr qint64 kDefaultWarningMinutes = 30;

    explicit DailyGoalSettings(Defaults& defaults);

    // The one instance of the process, on the shared suite, created on first use.
    static DailyGoalSettings& shared();
    static void resetSharedForTesting();

    // 15 to 720 in steps of 15.
    static const std::vector<qint64>& goalChoices();
    // The warning lead times the screens offer: 0 (off), 15, 30 and 60 minutes.
    static const std::vector<qint64>& warningChoices();
    // The choice closest to `value` (ascending `choices`, not empty); between two equally close, the larger.
    static qint64 nearestChoice(const std::vector<qint64>& choices, qint64 value);

    Defaults& defaults() const { return defaults_; }

    bool isOnboarded() const { return *isOnboarded_; }
    const std::optional<QString>& setupDay() const { return *setupDay_; }
    qint64 goalMinutes() const { return *goalMinutes_; }
    const QStringList& productiveApps() const { return *productiveApps_; }
    const QStringList& productiveSites() const { return *productiveSites_; }
    const QStringList& addedApps() const { return *addedApps_; }
    const QStringList& addedSites() const { return *addedSites_; }
    qint64 bedtimeHour() const { return *bedtimeHour_; }
    qint64 workStartHour() const { return *workStartHour_; }
    qint64 workEndHour() const { return *workEndHour_; }
    DayFlags workDays() const { return *workDays_; }
    bool workEnabled() const { return *workEnabled_; }
    // 0 or less turns off the warning, the over-goal notification and the evening reminder.
    qint64 warningMinutes() const { return *warningMinutes_; }
    bool morningReport() const { return *morningReport_; }
    bool showInMenuBar() const { return *showInMenuBar_; }

    void setIsOnboarded(bool value);
    void setSetupDay(std::optional<QString> value);
    void setGoalMinutes(qint64 value);
    void setProductiveApps(QStringList value);
    void setProductiveSites(QStringList value);
    void setAddedApps(QStringList value);
    void setAddedSites(QStringList value);
    void setBedtimeHour(qint64 value);
    void setWorkStartHour(qint64 value);
    void setWorkEndHour(qint64 value);
    void setWorkDays(DayFlags value);
    void setWorkEnabled(bool value);
    void setWarningMinutes(qint64 value);
    void setMorningReport(bool value);
    void setShowInMenuBar(bool value);

    // Hears every assignment of `isOnboarded` with the new value, before the getter returns it.
    [[nodiscard]] Subscription observeIsOnboarded(std::function<void(bool)> slot) { return isOnboarded_.sink(std::move(slot)); }

    // Every setting back to its default: the keys are removed, then the defaults written (no set-up day). The
    // notification day stamps are left alone.
    void reset();
    // Marks the set-up done on today's day key and sends "dailyGoalOnboarded"; once only.
    void markOnboarded();
    // Removes every copy of the entry, then appends it when `included`: an included entry ends up last, once.
    void setProductiveApp(const QString& bundleId, bool included);
    void setProductiveSite(const QString& site, bool included);
    // The work and bedtime windows of the insights, hours brought into 0...23.
    DailyGoalHurtWindows hurtWindows() const;

private:
    void load();
    qint64 loadChoice(const char* name, const std::vector<qint64>& choices, qint64 fallback);

    Defaults& defaults_;
    Published<bool> isOnboarded_{this, false};
    Published<std::optional<QString>> setupDay_{this, std::nullopt};
    Published<qint64> goalMinutes_{this, kDefaultGoalMinutes};
    Published<QStringList> productiveApps_{this};
    Published<QStringList> productiveSites_{this};
    Published<QStringList> addedApps_{this};
    Published<QStringList> addedSites_{this};
    Published<qint64> bedtimeHour_{this, kDefaultBedtimeHour};
    Published<qint64> workStartHour_{this, kDefaultWorkStartHour};
    Published<qint64> workEndHour_{this, kDefaultWorkEndHour};
    Published<DayFlags> workDays_{this, DayFlags::weekdays};
    Published<bool> workEnabled_{this, true};
    Published<qint64> warningMinutes_{this, kDefaultWarningMinutes};
    Published<bool> morningReport_{this, true};
    Published<bool> showInMenuBar_{this, true};
};

// The keys, in the order a reset removes them.
namespace daily_goal_keys {
inline constexpr char onboarded[] = "dailyGoal.onboarded";
inline constexpr char setupDay[] = "dailyGoal.setupDay";
inline constexpr char goalMinutes[] = "dailyGoal.goalMinutes";
inline constexpr char productiveApps[] = "dailyGoal.productiveApps";
inline constexpr char productiveSites[] = "dailyGoal.productiveSites";
inline constexpr char addedApps[] = "dailyGoal.addedApps";
inline constexpr char addedSites[] = "dailyGoal.addedSites";
inline constexpr char bedtimeHour[] = "dailyGoal.bedtimeHour";
inline constexpr char workStartHour[] = "dailyGoal.workStartHour";
inline constexpr char workEndHour[] = "dailyGoal.workEndHour";
inline constexpr char workDays[] = "dailyGoal.workDays";
inline constexpr char workEnabled[] = "dailyGoal.workEnabled";
inline constexpr char warningMinutes[] = "dailyGoal.warningMinutes";
inline constexpr char morningReport[] = "dailyGoal.morningReport";
inline constexpr char showInMenuBar[] = "dailyGoal.showInMenuBar";
// Not settings: the days on which the model last sent each notification. A reset leaves them.
inline constexpr char lastWarningDay[] = "dailyGoal.lastWarningDay";
inline constexpr char lastExceededDay[] = "dailyGoal.lastExceededDay";
inline constexpr char lastReportDay[] = "dailyGoal.lastReportDay";
}  // namespace daily_goal_keys

}  // namespace plumloft
