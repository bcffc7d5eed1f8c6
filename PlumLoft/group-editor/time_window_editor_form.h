#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "shared-core/day_flags.h"
#include "shared-core/schedule_bucket.h"

namespace plumloft {

// The time window editor sheet: adds a window (first choosing its kind) or edits or deletes one, on a draft that
// it hands to its owner; it never changes the group. It refuses a second window of the same kind with the same
// span and days, and asks before the last Limit window goes.
//
// Stored minutes outside the day are shown and edited clamped (start 0...1439, end 0...1440); the draft keeps
// the stored value of a field the user does not touch, so opening and closing a window never rewrites it.
class TimeWindowEditorForm {
public:
    struct Callbacks {
        std::function<void(ScheduleKind, const ScheduleInterval&)> onSave;
        // Absent while adding.
        std::function<void(ScheduleKind, const ScheduleInterval&)> onDelete;
        std::function<void()> onClose;
    };

    // Adding: the kind chooser first.
    TimeWindowEditorForm(std::vector<ScheduleBucket> existing, Callbacks callbacks);
    // Editing `interval`, one of the windows of `kind` in `existing`.
    TimeWindowEditorForm(ScheduleKind kind, const ScheduleInterval& interval, std::vector<ScheduleBucket> existing,
                         Callbacks callbacks);

    bool isAdding() const { return !interval_.has_value(); }
    // None while the kind chooser shows.
    const std::optional<ScheduleKind>& kind() const { return kind_; }
    const ScheduleInterval& draft() const { return draft_; }
    bool duplicateAlert() const { return duplicateAlert_; }
    bool confirmLastLimitDelete() const { return confirmLastLimitDelete_; }

    // --- Kind chooser ---

    struct KindCard {
        ScheduleKind kind = ScheduleKind::limited;
        QString title;
        QString description;
        bool isEnabled = true;
        // The card explains why it is disabled (an "info.circle" instead of the arrow).
        bool showsInfo = false;
    };
    // Limit, Full block, and Break only when the group has a Limit or Full block window.
    std::vector<KindCard> kindCards() const;
    void chooseKind(ScheduleKind kind);

    // --- Editor page ---

    // The draft's label, "Custom" when it has none.
    QString headerTitle() const;
    QString prompt() const;

    struct Chip {
        QString label;
        std::optional<QString> iconName;
        bool isSelected = false;
        // None for "Custom".
        std::optional<ScheduleInterval> preset;
    };
    // "Custom", then the presets (in reverse for a Break).
    std::vector<Chip> chips() const;
    void useCustomLabel();
    void applyPreset(const ScheduleInterval& preset);

    // The minutes the time pickers show.
    int startMinute() const;
    int endMinute() const;
    // The pickers' answers (0...1439); ends closer than a quarter hour without wrapping are pushed apart.
    void setStartMinute(int minute);
    void setEndMinute(int minute);
    // Never empty: the day picker refuses to leave no day.
    void setDays(DayFlags days);
    // "Limit active 8 AM – 8 PM, every day."
    QString summaryText() const;

    // --- Buttons and alerts ---

    bool showsDelete() const { return !isAdding() && static_cast<bool>(callbacks_.onDelete); }
    // Done (Return): adds the new window, or saves the edited one.
    void done();
    // The header's close button and Escape: closes while adding or when nothing changed, else saves.
    void saveOrClose();
    void requestDelete();
    // The last-Limit confirmation's answers.
    void confirmDelete();
    void cancelDelete() { confirmLastLimitDelete_ = false; }
    // "OK" on the duplicate alert: an edit is dropped and the sheet closes; an addition stays in the editor.
    void dismissDuplicateAlert();

    QString duplicateAlertTitle() const;
    QString duplicateAlertMessage() const;

    // A picker minute as the time it shows: 1440 reads as midnight.
    static std::pair<int, int> pickerTime(int minute);

private:
    void saveNew();
    bool isDuplicate() const;
    void relabel();

    std::optional<ScheduleInterval> interval_;
    std::vector<ScheduleBucket> existing_;
    Callbacks callbacks_;
    std::optional<ScheduleKind> kind_;
    ScheduleInterval draft_;
    bool duplicateAlert_ = false;
    bool confirmLastLimitDelete_ = false;
};

// How a window's kind is named and coloured wherever it shows: "Limit", "Full block", "Break".
QString timeWindowKindTitle(ScheduleKind kind);

}  // namespace plumloft
