#pragma once

#include <QString>
#include <optional>

#include "PlumLoft/model/kivo.h"
#include "shared-core/schedule_kind.h"

namespace plumloft {

// What the settings page does with a schedule window saved or deleted in its editor. The result is the record to
// store, or why nothing is stored; storing itself goes through the presence engine's guarded write.
struct KivoScheduleEdit {
    enum class Outcome {
        store,
        // Nothing changes (an edited window that is no longer stored, or a window that may not be removed).
        unchanged,
        // The settings lock holds and the edit could loosen the Kivo: the lock prompt is shown.
        refusedByLock,
    };
    Outcome outcome = Outcome::unchanged;
    std::optional<Kivo> record;

    static KivoScheduleEdit store(Kivo kivo) { return {Outcome::store, std::move(kivo)}; }
    static KivoScheduleEdit of(Outcome outcome) { return {outcome, std::nullopt}; }
};

// Save from the editor. While locked only a new full-block window that leaves every blocked minute blocked is
// accepted (a Kivo without a window that has days blocks all day, so its first such window would narrow it); a
// new window is appended, an edited one replaces the stored window with its id.
KivoScheduleEdit saveScheduleWindow(const Kivo& stored, bool isLocked, ScheduleKind kind, const ScheduleInterval& window,
                                    bool isNew);

// Delete from the editor. Break windows can always go (that only tightens); a full-block window only while
// unlocked and not as the last active window of a Kivo without cloud focus.
KivoScheduleEdit deleteScheduleWindow(const Kivo& stored, bool isLocked, ScheduleKind kind, const QString& windowId);

// Whether the editor offers "Delete" for a stored window.
bool canDeleteScheduleWindow(const Kivo& stored, ScheduleKind kind);

// The identity of an edit sheet: "edit-" + "strict" or "breakTime" + "-" + the window id.
QString scheduleEditSheetId(ScheduleKind kind, const QString& windowId);

}  // namespace plumloft
