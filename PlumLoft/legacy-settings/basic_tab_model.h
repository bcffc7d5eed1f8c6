#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>
#include <optional>

#include "PlumLoft/legacy-settings/legacy_group_edits.h"
#include "PlumLoft/legacy-settings/menu_picker_custom_model.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

// The classic page's "Basic" section: pause time, unlock time and daily goal of opens (each a table choice or a
// custom value), the pause message and the own-message editor. Each setter follows the edit pattern: a choice
// that keeps the group as strict applies at once, a looser one asks the settings lock (unless the group is new)
// and restarts the streak with its reason once applied.
//
// What the user types is limited to the redesign's ranges (pause 0-3600 s, minutes 0-600, seconds 0-59, opens
// 1-998); stored values outside them are shown and compared as they are, never rewritten. Main thread only.
class BasicTabModel final : public ObservableObject {
public:
    static constexpr double kSavedMessageSeconds = 3.0;
    static constexpr int kMessageLimit = 250;

    explicit BasicTabModel(LegacyGroupEdits& edits);

    // The controls show "Invalid Selection" while no group is selected.
    bool showsControls() const { return edits_.selectedIndex().has_value(); }

    // The pickers, bound to the selected group.
    MenuPickerCustomModel::Config pauseTimePicker() const;
    MenuPickerCustomModel::Config unlockTimePicker() const;
    MenuPickerCustomModel::Config dailyOpensPicker() const;
    MenuPickerCustomModel::Bindings pauseTimeBindings();
    MenuPickerCustomModel::Bindings unlockTimeBindings();
    MenuPickerCustomModel::Bindings dailyOpensBindings();
    static QStringList pauseMessageOptions();

    // --- Setters (the pickers' bindings) ---

    void setPauseTimeIndex(qint64 index);
    void setCustomPauseTime(qint64 seconds);
    void setUnlockTimeIndex(qint64 index);
    void setCustomUnlockTimeMinutes(qint64 minutes);
    void setCustomUnlockTimeSeconds(std::optional<qint64> seconds);
    // Both custom parts in one edit, so that one lock request covers both; each part keeps its own test, and only
    // a change of the minutes restarts the streak.
    void setCustomUnlockTime(qint64 minutes, qint64 seconds);
    void setDailyOpenGoalIndex(qint64 index);
    void setCustomDailyOpenGoal(qint64 goal);
    void setPauseMessageIndex(qint64 index);
    qint64 pauseMessageIndex() const;

    // --- Own message ---

    bool showsCustomMessageEditor() const;
    QString customMessage() const;
    // Every change of the field: cut to 250 characters and stored at once, with the warning to show.
    void setCustomMessage(const QString& typed);
    // The warning under the field; "Done" shows only while there is none.
    const QString& warning() const;
    bool showsDone() const { return warning().isEmpty(); }
    void done();
    bool showSavedMessage() const { return showSavedMessage_.get(); }

private:
    qint64 field(qint64 RizovOdurivInstance::*member) const;

    LegacyGroupEdits& edits_;
    Published<bool> showSavedMessage_{this};
    LivenessToken liveness_;
};

}  // namespace plumloft
