#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <memory>
#include <vector>

#include "PlumLoft/daily-goal-ui/daily_goal_apps.h"
#include "PlumLoft/model/group_list_host.h"
#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/screen_time_recorder.h"
#include "PlumLoft/screentime/testing/fake_daily_goal_engine_link.h"
#include "PlumLoft/screentime/testing/screen_time_fixture.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/current_locale.h"
#include "platform/input-state/fake_input_state.h"
#include "platform/notifications/fake_user_notification_center.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft::testing {

// The day logs of testdata/day-logs, as the recorder wrote them: a person two weeks into the daily goal, from
// Wednesday 1 May 2024 to the afternoon of Wednesday 15 May 2024 in Berlin. Weekdays are work (an editor, a
// terminal, documents and code hosting, interrupted by social sites and chat) with a video at lunch and an
// evening of videos, social sites and messages; weekends are leisure; some nights run past 23:00. The first week
// ran over a goal of 5 hours most days, the second stayed under it from Thursday on.
inline QString dailyGoalDayLogFolder() {
    return sourceDir() + QStringLiteral("/PlumLoft/daily-goal-ui/testdata/day-logs");
}
// 16:30 in Berlin on the last day of the logs.
inline Date dailyGoalFixtureNow() {
    return localTime(2024, 5, 15, 16, 30);
}
// Copies the day logs into the screen-time folder of the current data home.
inline void installDailyGoalDayLogs() {
    const QDir source(dailyGoalDayLogFolder());
    const QString target = ScreenTimeStore::folderPath();
    for (const QString& name : source.entryList({QStringLiteral("*.json")}, QDir::Files)) {
        QFile::remove(target + QLatin1Char('/') + name);
        ASSERT_TRUE(QFile::copy(source.filePath(name), target + QLatin1Char('/') + name)) << name.toStdString();
    }
}

// The person's groups: "Social" blocks reddit.com and x.com and holds the messenger; an unnamed group blocks
// youtube.com; "Deep work" is in allow-list mode.
inline std::vector<RizovOdurivInstance> dailyGoalFixtureGroups() {
    auto rule = [](const char* pattern, RuleAction action = RuleAction::block) {
        return MatchedSiteInfo::make(quickAddRuleType(QString::fromLatin1(pattern)), QString::fromLatin1(pattern), action);
    };
    RizovOdurivInstance social = makeGroup({QStringLiteral("org.signal.Signal")}, {rule("reddit.com"), rule("x.com")});
    social.groupName = QStringLiteral("Social");
    RizovOdurivInstance video = makeGroup({}, {rule("youtube.com")});
    video.groupName = QStringLiteral("   ");
    RizovOdurivInstance deepWork = makeGroup({}, {rule("docs.google.com", RuleAction::allow)}, true);
    deepWork.groupName = QStringLiteral("Deep work");
    return {social, video, deepWork};
}

// The applications installed on the person's computer.
inline void installDailyGoalFixtureApps(FakeWorkspace& workspace) {
    const char* apps[][3] = {
        {"com.microsoft.VSCode", "Visual Studio Code", "code"},  {"org.gnome.Terminal", "Terminal", "org.gnome.Terminal"},
        {"com.tinyspeck.slackmacgap", "Slack", "slack"},         {"org.signal.Signal", "Signal", "org.signal.Signal"},
        {"com.google.Chrome", "Google Chrome", "google-chrome"},
    };
    for (const auto& app : apps) {
        workspace.addInstalled(
            {QString::fromLatin1(app[0]), QString::fromLatin1(app[1]),
             QStringLiteral("/usr/share/applications/") + QString::fromLatin1(app[2]) + QStringLiteral(".desktop"),
             QString::fromLatin1(app[2])});
    }
}

// The engine's group list as both the daily-goal model (through its link) and the group store see it.
class FixtureGroupList final : public GroupListHost {
public:
    explicit FixtureGroupList(FakeDailyGoalEngineLink& link) : link_(link) {}

    const std::vector<RizovOdurivInstance>& groups() const override { return link_.groups(); }
    void replaceGroup(size_t index, const RizovOdurivInstance& group) override {
        std::vector<RizovOdurivInstance> groups = link_.groups();
        groups.at(index) = group;
        link_.setGroups(std::move(groups));
    }
    void appendGroup(const RizovOdurivInstance& group) override {
        std::vector<RizovOdurivInstance> groups = link_.groups();
        groups.push_back(group);
        link_.setGroups(std::move(groups));
        saveGroups();
    }
    void checkGroupConflicts() override {}
    void saveGroups() override { ++saves; }

    int saves = 0;

private:
    FakeDailyGoalEngineLink& link_;
};

// The fixture person's daily goal over fakes, in Berlin and an English (United States) locale, at
// dailyGoalFixtureNow: the day logs are in place, the goal (5h) has been set up since 1 May, the editor and
// code hosting count as productive, and the groups above are the engine's. The settings are the process's
// shared instance and the model and the applications are installed as the shared ones, as in the application.
// Analytics events land in `profile_` and `selfHosted_`.
class DailyGoalUiFixture : public ::testing::Test {
protected:
    DailyGoalUiFixture() {
        installDailyGoalDayLogs();
        installDailyGoalFixtureApps(workspace_);
        link_.setGroups(dailyGoalFixtureGroups());
        DailyGoalSettings& settings = DailyGoalSettings::shared();
        settings.setIsOnboarded(true);
        settings.setSetupDay(QStringLiteral("2024-05-01"));
        settings.setGoalMinutes(300);
        settings.setProductiveApps({QStringLiteral("com.microsoft.VSCode")});
        settings.setProductiveSites({QStringLiteral("github.com")});
        recorder_ = std::make_unique<ScreenTimeRecorder>(workspace_, input_, nullptr, Defaults::standard());
        model_ = std::make_unique<DailyGoalModel>(*recorder_, settings, &link_, center_);
        DailyGoalModel::setShared(model_.get());
        DailyGoalApps::setShared(&apps_);
        Logger::setClients(&profile_, &selfHosted_);
    }
    ~DailyGoalUiFixture() override {
        Logger::setClients(nullptr, nullptr);
        DailyGoalApps::setShared(nullptr);
        model_.reset();
        recorder_.reset();
        DailyGoalSettings::resetSharedForTesting();
    }

    DailyGoalModel& model() { return *model_; }
    DailyGoalSettings& settings() { return DailyGoalSettings::shared(); }
    // Seals every past day into the ledger, as the page does when it appears.
    void sealPastDays() { model_->sealPastDays(); }
    // Replaces today's log with these runs, as if the recorder had written them, and lets the model see it.
    void useToday(std::initializer_list<RunSpec> runs) {
        storeDayLog(ScreenTimeStore::dayKey(loop_.now()), runs);
        recorder_->reloadToday();
        model_->refreshToday();
    }
    // The events sent to analytics so far, with their properties (none for those kept in the log).
    std::vector<TrackedEvent> events() const { return profile_.events(); }
    int eventCount(const char* name) const {
        const std::vector<TrackedEvent> all = events();
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [&](const TrackedEvent& event) { return event.name == QLatin1String(name); }));
    }

    TemporaryHome home_;
    CurrentTimeZone zone_{"Europe/Berlin"};
    CurrentLocale locale_{QLocale(QLocale::English, QLocale::UnitedStates)};
    ManualRunLoop loop_{dailyGoalFixtureNow()};
    FakeWorkspace workspace_;
    FakeInputState input_;
    FakeUserNotificationCenter center_;
    FakeDailyGoalEngineLink link_;
    FixtureGroupList groups_{link_};
    DailyGoalApps apps_{workspace_, QStringLiteral("com.quenbrook.plumloftapp")};
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
    std::unique_ptr<ScreenTimeRecorder> recorder_;
    std::unique_ptr<DailyGoalModel> model_;
};

}  // namespace plumloft::testing
