#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/screen_time_recorder.h"
#include "PlumLoft/screentime/testing/fake_daily_goal_engine_link.h"
#include "PlumLoft/screentime/testing/screen_time_fixture.h"
#include "platform/foundation/defaults.h"
#include "platform/input-state/fake_input_state.h"
#include "platform/notifications/fake_user_notification_center.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft::testing {

// A daily-goal model over fakes, in Berlin, starting at a local time the test chooses. Day logs are written
// through the store before the model is made, as the recorder would have left them.
class DailyGoalModelFixture : public ::testing::Test {
protected:
    // The start is a local time of Berlin, worked out once that zone is current.
    explicit DailyGoalModelFixture(int year = 2024, int month = 5, int day = 20, int hour = 10, int minute = 0)
        : loop_(localTime(year, month, day, hour, minute)) {}

    DailyGoalModel& makeModel() {
        model_.reset();
        recorder_.reset();
        settings_ = std::make_unique<DailyGoalSettings>(sharedDefaults());
        recorder_ = std::make_unique<ScreenTimeRecorder>(workspace_, input_, nullptr, Defaults::standard());
        model_ = std::make_unique<DailyGoalModel>(*recorder_, *settings_, &link_, center_);
        return *model_;
    }
    DailyGoalModel& model() { return *model_; }
    DailyGoalSettings& settings() { return *settings_; }

    // The day key `daysAgo` days before now.
    QString day(int daysAgo) const {
        const Calendar calendar = Calendar::current();
        return calendar.dayKey(calendar.dateByAddingDays(-daysAgo, loop_.now()));
    }
    // A stored day log `daysAgo` back with `seconds` of `key` from `startSecond` on.
    void storeUse(int daysAgo, qint64 seconds, const char* key = "app:a", qint64 startSecond = 8 * 3600) {
        ScreenTimeDayLog log = ScreenTimeDayLog::empty(day(daysAgo));
        if (seconds > 0) {
            log.appendRun(QString::fromUtf8(key), startSecond, startSecond + seconds, input_class::notMeasured, std::nullopt);
        }
        ScreenTimeStore::writeDayLog(log);
    }
    // Today's use as the recorder holds it, then the model's refresh.
    void useToday(qint64 seconds, const char* key = "app:a") {
        storeUse(0, seconds, key, 0);
        recorder_->reloadToday();
        model_->refreshToday();
    }
    DailyGoalVerdict verdict(int daysAgo, qint64 used, qint64 goal, bool beforeSetup = false,
                             std::vector<qint64> hourly = std::vector<qint64>(24, 0)) const {
        return DailyGoalVerdict{day(daysAgo), used, goal, std::move(hourly), beforeSetup};
    }
    void storeLedger(std::initializer_list<DailyGoalVerdict> verdicts) {
        std::map<QString, DailyGoalVerdict> ledger;
        for (const auto& v : verdicts) {
            ledger[v.day] = v;
        }
        ScreenTimeStore::saveLedger(ledger);
    }
    void onboard(const QString& setupDay) {
        settings_->setIsOnboarded(true);
        settings_->setSetupDay(setupDay);
    }

    TemporaryHome home_;
    CurrentTimeZone zone_{"Europe/Berlin"};
    ManualRunLoop loop_;
    FakeWorkspace workspace_;
    FakeInputState input_;
    FakeUserNotificationCenter center_;
    FakeDailyGoalEngineLink link_;
    std::unique_ptr<DailyGoalSettings> settings_;
    std::unique_ptr<ScreenTimeRecorder> recorder_;
    std::unique_ptr<DailyGoalModel> model_;
};

}  // namespace plumloft::testing
