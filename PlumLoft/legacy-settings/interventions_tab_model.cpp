#include "PlumLoft/legacy-settings/interventions_tab_model.h"

#include "PlumLoft/model/group_setting_options.h"
#include "platform/analytics/logger.h"

namespace plumloft {
namespace {

using namespace GroupSettingOptions;

qint64 passwordsOf(const RizovOdurivInstance& g) {
    return passwordCount(g.passwordNumberIndex, g.customPasswordCount);
}

}  // namespace

InterventionsTabModel::InterventionsTabModel(LegacyGroupEdits& edits) : edits_(edits) {}

QStringList InterventionsTabModel::interventionOptions() {
    QStringList options;
    for (const char* title : interventionTitles) {
        options << QString::fromLatin1(title);
    }
    return options;
}

QStringList InterventionsTabModel::breathingOptions() {
    return {QStringLiteral("12s"),   QStringLiteral("30s"), QStringLiteral("45s"), QStringLiteral("1m"),
            QStringLiteral("1m30s"), QStringLiteral("2m"),  QStringLiteral("4m"),  QStringLiteral("7m")};
}

qint64 InterventionsTabModel::interventionIndex() const {
    const auto group = edits_.selectedGroup();
    return group ? group->alternativeExerciseIndex : 0;
}

void InterventionsTabModel::setIntervention(qint64 index) {
    // Any other task may be an easier one: every change asks.
    edits_.edit(false, [index](const LegacyEditTarget& target) {
        target.write([index](RizovOdurivInstance& g) { g.alternativeExerciseIndex = index; });
    });
}

qint64 InterventionsTabModel::breathingTimeIndex() const {
    const auto group = edits_.selectedGroup();
    return group ? group->breathingTimeIndex : 0;
}

void InterventionsTabModel::setBreathingTime(qint64 index) {
    edits_.edit(index >= breathingTimeIndex(), [index](const LegacyEditTarget& target) {
        target.write([index](RizovOdurivInstance& g) { g.breathingTimeIndex = index; });
    });
}

MenuPickerCustomModel::Config InterventionsTabModel::passwordPicker() const {
    MenuPickerCustomModel::Config config;
    config.options = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    config.additionalString = QStringLiteral("passwords");
    config.customNumberRange = {kCustomPasswordsMinimum, kCustomPasswordsMaximum};
    return config;
}

MenuPickerCustomModel::Bindings InterventionsTabModel::passwordBindings() {
    return {[this] {
                const auto group = edits_.selectedGroup();
                return group ? group->passwordNumberIndex : 0;
            },
            [this](qint64 index) { setPasswordNumberIndex(index); },
            [this] {
                const auto group = edits_.selectedGroup();
                return group ? group->customPasswordCount : 0;
            },
            [this](qint64 count) { setCustomPasswordCount(count); },
            nullptr,
            nullptr,
            nullptr};
}

void InterventionsTabModel::setPasswordNumberIndex(qint64 index) {
    const auto group = edits_.selectedGroup();
    if (!group) {
        return;
    }
    const qint64 old = passwordsOf(*group);
    const qint64 chosen = passwordCount(index, group->customPasswordCount);
    edits_.edit(chosen >= old, [index, old](const LegacyEditTarget& target) {
        if (target.write([index](RizovOdurivInstance& g) { g.passwordNumberIndex = index; }) &&
            passwordsOf(*target.group()) < old) {
            target.resetStreak(QStringLiteral("Password count reduced"));
        }
    });
}

void InterventionsTabModel::setCustomPasswordCount(qint64 count) {
    const auto group = edits_.selectedGroup();
    if (!group) {
        return;
    }
    const qint64 old = passwordsOf(*group);
    edits_.edit(count >= old, [count, old](const LegacyEditTarget& target) {
        if (target.write([count](RizovOdurivInstance& g) { g.customPasswordCount = count; }) &&
            passwordsOf(*target.group()) < old) {
            target.resetStreak(QStringLiteral("Password count reduced"));
        }
    });
}

bool InterventionsTabModel::passwordIncreasePerOpen() const {
    const auto group = edits_.selectedGroup();
    return group && group->passwordIncreasePerOpen;
}

void InterventionsTabModel::setPasswordIncrease(bool on) {
    edits_.edit(on, [on](const LegacyEditTarget& target) {
        if (target.write([on](RizovOdurivInstance& g) { g.passwordIncreasePerOpen = on; })) {
            Logger::logEvent(QStringLiteral("PasswordIncreasePerOpen"), {{QStringLiteral("enabled"), on}});
        }
    });
}

}  // namespace plumloft
