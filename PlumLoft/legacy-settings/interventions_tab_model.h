#pragma once

#include <QStringList>
#include <QtGlobal>

#include "PlumLoft/legacy-settings/legacy_group_edits.h"
#include "PlumLoft/legacy-settings/menu_picker_custom_model.h"

namespace plumloft {

// The classic page's "Interventions" section: the intervention, the breathing time and the number of
// passwords to copy with its daily growth. Every change of the intervention asks the settings lock (unless the
// group is new); the others ask when they ease the task. Main thread only.
class InterventionsTabModel {
public:
    static constexpr qint64 kCustomPasswordsMinimum = 1;
    static constexpr qint64 kCustomPasswordsMaximum = 10;

    explicit InterventionsTabModel(LegacyGroupEdits& edits);

    static QStringList interventionOptions();
    static QStringList breathingOptions();

    qint64 interventionIndex() const;
    void setIntervention(qint64 index);
    // The note under the picker shows for any intervention; the breathing row for breathing; the password rows for
    // copying passwords.
    bool showsNote() const { return interventionIndex() >= 1; }
    bool showsBreathingRow() const { return interventionIndex() == 1; }
    bool showsPasswordRows() const { return interventionIndex() == 4; }

    qint64 breathingTimeIndex() const;
    void setBreathingTime(qint64 index);

    // The "# of Passwords:" picker (1 to 9, then a custom count of 1 to 10).
    MenuPickerCustomModel::Config passwordPicker() const;
    MenuPickerCustomModel::Bindings passwordBindings();
    void setPasswordNumberIndex(qint64 index);
    void setCustomPasswordCount(qint64 count);

    bool passwordIncreasePerOpen() const;
    void setPasswordIncrease(bool on);

private:
    LegacyGroupEdits& edits_;
};

}  // namespace plumloft
