#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "PlumLoft/model/group_limit_settings.h"
#include "PlumLoft/model/group_setting_options.h"

namespace plumloft {

// The pause screen sheet's copy of a group's limit settings: a mindful pause (pause time and reminder message)
// or an intervention (breathing time, password count), with the summary band's text. The sheet hands the whole
// value back when it closes, unchanged by closing; the page decides what it loosens.
class LoftScreenForm {
public:
    static constexpr int kCustomPauseMaximum = 3600;
    static constexpr int kCustomPasswordsMinimum = 1;
    static constexpr int kCustomPasswordsMaximum = 10;
    static constexpr int kMessageLimit = 250;

    // Opens in intervention mode when the group has an intervention.
    explicit LoftScreenForm(const GroupLimitSettings& settings);

    // Edited by the controls (the custom message through setCustomMessage).
    GroupLimitSettings settings;

    bool showsInterventions() const { return showsInterventions_; }
    // The mode control: back to "Mindful pause" clears the intervention; "Intervention" keeps it.
    void setShowsInterventions(bool on);

    // "Show overlay screen before unlocking", the chosen intervention's description, or the prompt to choose one.
    QString summary() const;
    // The intervention the settings name, if it is one of those offered.
    std::optional<GroupSettingOptions::Intervention> selectedIntervention() const;
    // A tile: chooses its intervention (choosing the chosen one changes nothing).
    void selectIntervention(int index) { settings.alternativeExerciseIndex = index; }
    bool isSelected(const GroupSettingOptions::Intervention& intervention) const {
        return settings.alternativeExerciseIndex == intervention.index;
    }
    // The selected tile's detail line: the password count, the breathing time, or the pause time.
    QString interventionDetail() const;

    // Which rows show.
    bool showsBreathingTimes() const;
    bool showsCustomPause() const;
    bool showsReminder() const { return !showsInterventions_; }
    bool showsCustomMessage() const;
    bool showsPasswordRows() const;
    bool showsCustomPasswords() const;
    // "Please enter a message." under an own message of blanks only (closing is not blocked).
    bool customMessageIsBlank() const;

    // The value texts of the custom choices: "1 second" / "45 seconds", "1 password" / "10 passwords".
    std::optional<QString> pauseTimeValueOverride() const;
    std::optional<QString> passwordsValueOverride() const;

    // The own message field: keeps the first 250 user-perceived characters.
    void setCustomMessage(const QString& typed);

    // What closing hands back.
    const GroupLimitSettings& result() const { return settings; }

private:
    bool showsInterventions_ = false;
};

}  // namespace plumloft
