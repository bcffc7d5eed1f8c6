#include "PlumLoft/legacy-settings/basic_tab_model.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/model/saturating_math.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

using namespace GroupSettingOptions;

constexpr qint64 kCustomPauseMaximum = 3600;
constexpr qint64 kCustomMinutesMaximum = 600;
constexpr qint64 kCustomSecondsMaximum = 59;
constexpr qint64 kCustomOpensMinimum = 1;
constexpr qint64 kCustomOpensMaximum = 998;

qint64 pauseOf(const RizovOdurivInstance& g) {
    return pauseSeconds(g.pauseTimeIndex, g.customPauseTime);
}

qint64 unlockOf(const RizovOdurivInstance& g) {
    return unlockSeconds(g.unlockTimeIndex, g.customUnlockTimeMinutes, g.customUnlockTimeSeconds);
}

qint64 goalOf(const RizovOdurivInstance& g) {
    return dailyOpenGoal(g.dailyOpenGoalIndex, g.customDailyOpenGoal);
}

// The option rows: the table's values, then the custom row's 0.
template <size_t N>
std::vector<qint64> rows(const std::array<qint64, N>& table) {
    std::vector<qint64> values(table.begin(), table.end());
    values.push_back(0);
    return values;
}

}  // namespace

BasicTabModel::BasicTabModel(LegacyGroupEdits& edits) : edits_(edits) {}

qint64 BasicTabModel::field(qint64 RizovOdurivInstance::*member) const {
    const auto group = edits_.selectedGroup();
    return group ? (*group).*member : 0;
}

MenuPickerCustomModel::Config BasicTabModel::pauseTimePicker() const {
    MenuPickerCustomModel::Config config;
    config.options = rows(pauseTimeTable);
    config.additionalString = QStringLiteral("seconds");
    config.customNumberRange = {0, kCustomPauseMaximum};
    return config;
}

MenuPickerCustomModel::Config BasicTabModel::unlockTimePicker() const {
    MenuPickerCustomModel::Config config;
    config.options = rows(unlockMinutesTable);
    config.additionalString = QStringLiteral("minutes");
    config.customNumberRange = {0, kCustomMinutesMaximum};
    config.customNumber2Range = {0, kCustomSecondsMaximum};
    config.hasSecondNumber = true;
    return config;
}

MenuPickerCustomModel::Config BasicTabModel::dailyOpensPicker() const {
    MenuPickerCustomModel::Config config;
    config.options = rows(dailyOpenGoalTable);
    config.additionalString = QStringLiteral("opens");
    config.defaultText = QStringLiteral("Staying aware.");
    config.customNumberRange = {kCustomOpensMinimum, kCustomOpensMaximum};
    return config;
}

MenuPickerCustomModel::Bindings BasicTabModel::pauseTimeBindings() {
    return {[this] { return field(&RizovOdurivInstance::pauseTimeIndex); },
            [this](qint64 index) { setPauseTimeIndex(index); },
            [this] { return field(&RizovOdurivInstance::customPauseTime); },
            [this](qint64 seconds) { setCustomPauseTime(seconds); },
            nullptr,
            nullptr,
            nullptr};
}

MenuPickerCustomModel::Bindings BasicTabModel::unlockTimeBindings() {
    return {[this] { return field(&RizovOdurivInstance::unlockTimeIndex); },
            [this](qint64 index) { setUnlockTimeIndex(index); },
            [this] { return field(&RizovOdurivInstance::customUnlockTimeMinutes); },
            [this](qint64 minutes) { setCustomUnlockTimeMinutes(minutes); },
            [this] { return field(&RizovOdurivInstance::customUnlockTimeSeconds); },
            [this](qint64 seconds) { setCustomUnlockTimeSeconds(seconds); },
            [this](qint64 minutes, qint64 seconds) { setCustomUnlockTime(minutes, seconds); }};
}

MenuPickerCustomModel::Bindings BasicTabModel::dailyOpensBindings() {
    return {[this] { return field(&RizovOdurivInstance::dailyOpenGoalIndex); },
            [this](qint64 index) { setDailyOpenGoalIndex(index); },
            [this] { return field(&RizovOdurivInstance::customDailyOpenGoal); },
            [this](qint64 goal) { setCustomDailyOpenGoal(goal); },
            nullptr,
            nullptr,
            nullptr};
}

QStringList BasicTabModel::pauseMessageOptions() {
    QStringList options{QStringLiteral("Custom")};
    for (size_t i = 1; i < pauseMessages.size(); ++i) {
        options << QString::fromLatin1(pauseMessages[i]);
    }
    return options;
}

// --- Pause time ---

void BasicTabModel::setPauseTimeIndex(qint64 index) {
    const auto group = edits_.selectedGroup();
    if (!group) {
        return;
    }
    const qint64 old = pauseOf(*group);
    edits_.edit(pauseSeconds(index, group->customPauseTime) >= old, [index, old](const LegacyEditTarget& target) {
        if (target.write([index](RizovOdurivInstance& g) { g.pauseTimeIndex = index; }) && pauseOf(*target.group()) < old) {
            target.resetStreak(QStringLiteral("Pause time reduced"));
        }
    });
}

void BasicTabModel::setCustomPauseTime(qint64 seconds) {
    const auto group = edits_.selectedGroup();
    if (!group) {
        return;
    }
    const qint64 old = pauseOf(*group);
    edits_.edit(seconds >= old, [seconds, old](const LegacyEditTarget& target) {
        if (target.write([seconds](RizovOdurivInstance& g) { g.customPauseTime = seconds; }) && pauseOf(*target.group()) < old) {
            target.resetStreak(QStringLiteral("Pause time reduced"));
        }
    });
}

// --- Unlock time ---

void BasicTabModel::setUnlockTimeIndex(qint64 index) {
    const auto group = edits_.selectedGroup();
    if (!group) {
        return;
    }
    const qint64 old = unlockOf(*group);
    const qint64 chosen = unlockSeconds(index, group->customUnlockTimeMinutes, group->customUnlockTimeSeconds);
    edits_.edit(chosen <= old, [index, old](const LegacyEditTarget& target) {
        if (target.write([index](RizovOdurivInstance& g) { g.unlockTimeIndex = index; }) && unlockOf(*target.group()) > old) {
            target.resetStreak(QStringLiteral("Unlock time increased"));
        }
    });
}

void BasicTabModel::setCustomUnlockTimeMinutes(qint64 minutes) {
    const auto group = edits_.selectedGroup();
    if (!group) {
        return;
    }
    setCustomUnlockTime(minutes, group->customUnlockTimeSeconds);
}

void BasicTabModel::setCustomUnlockTimeSeconds(std::optional<qint64> seconds) {
    const auto group = edits_.selectedGroup();
    if (!group) {
        return;
    }
    setCustomUnlockTime(group->customUnlockTimeMinutes, seconds.value_or(0));
}

void BasicTabModel::setCustomUnlockTime(qint64 minutes, qint64 seconds) {
    const auto group = edits_.selectedGroup();
    if (!group) {
        return;
    }
    const qint64 old = unlockOf(*group);
    // The minutes are compared with the unlock time in force, the seconds with the stored seconds.
    const bool minutesChanged = minutes != group->customUnlockTimeMinutes;
    const bool minutesKeep = !minutesChanged || saturatingMultiply(minutes, 60) <= old;
    const bool secondsKeep = seconds <= group->customUnlockTimeSeconds;
    edits_.edit(minutesKeep && secondsKeep, [minutes, seconds, old, minutesChanged](const LegacyEditTarget& target) {
        const bool written = target.write([minutes, seconds](RizovOdurivInstance& g) {
            g.customUnlockTimeMinutes = minutes;
            g.customUnlockTimeSeconds = seconds;
        });
        // Only the minutes carry a reason; more seconds ask the lock but restart nothing.
        if (written && minutesChanged && unlockOf(*target.group()) > old) {
            target.resetStreak(QStringLiteral("Unlock time increased"));
        }
    });
}

// --- Daily opens ---

void BasicTabModel::setDailyOpenGoalIndex(qint64 index) {
    const auto group = edits_.selectedGroup();
    if (!group) {
        return;
    }
    const qint64 old = goalOf(*group);
    const qint64 chosen = dailyOpenGoal(index, group->customDailyOpenGoal);
    edits_.edit(dailyOpenGoalLooseness(chosen) <= dailyOpenGoalLooseness(old), [index, old](const LegacyEditTarget& target) {
        if (!target.write([index](RizovOdurivInstance& g) { g.dailyOpenGoalIndex = index; })) {
            return;
        }
        const qint64 goal = goalOf(*target.group());
        if (dailyOpenGoalLooseness(goal) > dailyOpenGoalLooseness(old)) {
            target.resetStreak(QStringLiteral("Daily opens increased"));
        }
        Logger::logEvent(QStringLiteral("setDailyOpenGoal"),
                         {{QStringLiteral("count"), goal}, {QStringLiteral("wasChanged"), goal != old}});
    });
}

void BasicTabModel::setCustomDailyOpenGoal(qint64 goal) {
    const auto group = edits_.selectedGroup();
    // A goal of 0 or less would mean "no limit": it cannot be chosen here.
    if (!group || goal < kCustomOpensMinimum) {
        return;
    }
    const qint64 old = goalOf(*group);
    edits_.edit(dailyOpenGoalLooseness(goal) <= dailyOpenGoalLooseness(old), [goal, old](const LegacyEditTarget& target) {
        if (target.write([goal](RizovOdurivInstance& g) { g.customDailyOpenGoal = goal; }) &&
            dailyOpenGoalLooseness(goalOf(*target.group())) > dailyOpenGoalLooseness(old)) {
            target.resetStreak(QStringLiteral("Daily opens increased"));
        }
    });
}

// --- Pause message ---

qint64 BasicTabModel::pauseMessageIndex() const {
    return field(&RizovOdurivInstance::pauseMessageIndex);
}

void BasicTabModel::setPauseMessageIndex(qint64 index) {
    edits_.edit(true, [index](const LegacyEditTarget& target) {
        target.write([index](RizovOdurivInstance& g) { g.pauseMessageIndex = index; });
    });
}

bool BasicTabModel::showsCustomMessageEditor() const {
    const auto group = edits_.selectedGroup();
    return group && group->pauseMessageIndex == kCustomPauseMessageIndex;
}

QString BasicTabModel::customMessage() const {
    const auto group = edits_.selectedGroup();
    return group ? group->pauseMessageCustom : QString();
}

const QString& BasicTabModel::warning() const {
    return edits_.engine().pauseMessageWarning.get();
}

void BasicTabModel::setCustomMessage(const QString& typed) {
    const auto target = edits_.selectedTarget();
    if (!target) {
        return;
    }
    QString warning;
    if (text::userPerceivedLength(typed) > kMessageLimit) {
        warning = QStringLiteral("Character limit exceeded! Max 250 characters.");
    } else if (typed.isEmpty()) {
        warning = QStringLiteral("Please enter a message.");
    }
    edits_.engine().pauseMessageWarning.set(warning);
    const QString message = text::leadingUserPerceivedCharacters(typed, kMessageLimit);
    if (message != target->group()->pauseMessageCustom) {
        target->write([&message](RizovOdurivInstance& g) { g.pauseMessageCustom = message; });
    }
}

void BasicTabModel::done() {
    log(LogCategory::GRPS, QStringLiteral("ShieldSettingsView: Done clicked"));
    if (customMessage().isEmpty()) {
        edits_.engine().pauseMessageWarning.set(QStringLiteral("Please enter a message."));
        return;
    }
    showSavedMessage_.set(true);
    RunLoop::main().postAfter(kSavedMessageSeconds, [this, alive = liveness_.watch()] {
        if (alive.alive()) {
            showSavedMessage_.set(false);
        }
    });
}

}  // namespace plumloft
