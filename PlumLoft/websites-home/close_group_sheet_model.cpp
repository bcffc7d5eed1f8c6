#include "PlumLoft/websites-home/close_group_sheet_model.h"

#include <algorithm>
#include <cmath>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/days_between.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/model/websites_group_store.h"
#include "PlumLoft/websites-home/quick_disable.h"
#include "PlumLoft/websites-home/quick_disable_drawer_state.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {

namespace {

std::optional<size_t> positionOf(const RizovOdurivState& engine, const QUuid& id) {
    const auto& groups = engine.rizovOdurivInstances.get();
    const auto found = std::find_if(groups.begin(), groups.end(), [&](const RizovOdurivInstance& g) { return g.id == id; });
    if (found == groups.end()) {
        return std::nullopt;
    }
    return static_cast<size_t>(found - groups.begin());
}

}  // namespace

CloseGroupSheetModel::CloseGroupSheetModel(QUuid groupId, RizovOdurivState& engine, RizovOdurivGlobalSettings& settings,
                                           QuickDisableDrawerState& state, Defaults& suite, NotificationCenter& center,
                                           std::function<void()> onClose)
    : groupId_(groupId),
      engine_(&engine),
      settings_(&settings),
      state_(&state),
      suite_(&suite),
      center_(&center),
      onClose_(std::move(onClose)) {}

QString CloseGroupSheetModel::titleText(Date now) const {
    const std::optional<size_t> position = positionOf(*engine_, groupId_);
    if (!position) {
        return QStringLiteral("Delete group?");
    }
    const int days = daysBetween(engine_->rizovOdurivInstances->at(*position).streakStart, now, *settings_->startOfDayHour);
    if (days > 0) {
        return QStringLiteral("Lose %1 day streak?").arg(days);
    }
    return QStringLiteral("Delete group?");
}

std::vector<double> CloseGroupSheetModel::offeredDurations() {
    const auto& table = RizovOdurivGlobalSettings::disableBlockingTimes;
    std::vector<double> offered;
    for (double seconds : kDurationChoices) {
        if (std::find(table.begin(), table.end(), seconds) != table.end()) {
            offered.push_back(seconds);
        }
    }
    return offered;
}

void CloseGroupSheetModel::armDelay(Date now) const {
    if (!*settings_->lockQuickDisableButtonEnabled || state_->delayUnlocksAt->has_value()) {
        return;
    }
    const auto& table = RizovOdurivGlobalSettings::lockQuickDisableTimes;
    const auto index =
        static_cast<size_t>(std::clamp(*settings_->lockQuickDisableTimesIndex, 0, static_cast<int>(table.size()) - 1));
    state_->delayUnlocksAt.set(now + table[index]);
}

CloseGroupSheetModel::Middle CloseGroupSheetModel::middleContent(Date at) const {
    Middle middle;
    if (state_->isWaiting(at)) {
        middle.kind = Middle::Kind::wait;
        middle.waitText = QStringLiteral("Disable blocking available in ") + minutesSecondsText(state_->waitSecondsLeft(at));
        return middle;
    }
    if (quickDisableLockingKivo(*suite_)) {
        middle.kind = Middle::Kind::nothing;
        return middle;
    }
    for (double seconds : offeredDurations()) {
        middle.durations.emplace_back(
            seconds,
            QStringLiteral("Disable all blocking for %1").arg(GroupSettingOptions::secondsLabel(static_cast<qint64>(seconds))));
    }
    return middle;
}

void CloseGroupSheetModel::disableFor(double seconds) const {
    const Date now = Clock::current().now();
    if (state_->isWaiting(now) || quickDisableLockingKivo(*suite_)) {
        return;
    }
    const auto& table = RizovOdurivGlobalSettings::disableBlockingTimes;
    if (const auto found = std::find(table.begin(), table.end(), seconds); found != table.end()) {
        settings_->disableBlockingTimesIndex.set(static_cast<int>(found - table.begin()));
        settings_->saveDisableBlockingTimesIndex();
    }
    if (const std::optional<size_t> position = positionOf(*engine_, groupId_)) {
        RizovOdurivInstance group = engine_->rizovOdurivInstances->at(*position);
        group.streakStart = now;
        engine_->replaceGroup(*position, group);
        engine_->checkGroupConflicts();
        Logger::logEvent(QStringLiteral("streakFailed"), {{QStringLiteral("reason"), QStringLiteral("disabledGroupBlocking")}});
        engine_->saveGroups();
    }
    Logger::logEvent(QStringLiteral("disableForOneHourStart"),
                     {{QStringLiteral("location"), QStringLiteral("DeleteGroupView")},
                      {QStringLiteral("durationMinutes"), static_cast<qint64>(seconds / 60)}});
    // The engine tells every connected page to ask again when the suspension starts.
    settings_->startBlockingDisable();
    onClose_();
}

void CloseGroupSheetModel::deleteGroup() const {
    onClose_();
    Logger::logPlainEvent(QStringLiteral("GroupDeleted"));
    center_->post(QStringLiteral("groupDeleted"));
    RizovOdurivState* engine = engine_;
    RunLoop::main().postAfter(kRemoveDelay, [engine, id = groupId_] { removeGroupNow(*engine, id); });
}

void CloseGroupSheetModel::removeGroupNow(RizovOdurivState& engine, const QUuid& id) {
    const std::optional<size_t> position = positionOf(engine, id);
    if (!position) {
        return;
    }
    // Removing saves the list, and saving tells every connected page to ask again.
    engine.removeGroup(*position);
    newGroupIds().erase(id);
}

}  // namespace plumloft
