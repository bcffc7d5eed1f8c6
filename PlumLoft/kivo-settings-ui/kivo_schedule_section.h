#pragma once

#include <QString>
#include <optional>

#include "PlumLoft/model/kivo.h"
#include "shared-core/schedule_interval.h"
#include "viewkit/binding.h"
#include "viewkit/component.h"

namespace plumloft {

// The one sheet the schedule section shows: the kind picker, or the editor of one window (a stored one, or a new
// one that exists only in the sheet). Its id decides whether a new sheet is presented, so the editor that follows
// the picker, or editing another window, is a fresh sheet.
struct KivoScheduleSheet {
    enum class Case { edit, chooseKind };
    Case kind = Case::chooseKind;
    ScheduleKind windowKind = ScheduleKind::strict;
    ScheduleInterval interval;
    bool isNew = false;

    static KivoScheduleSheet chooseKind() { return {}; }
    static KivoScheduleSheet edit(ScheduleKind kind, ScheduleInterval interval, bool isNew) {
        return {Case::edit, kind, std::move(interval), isNew};
    }
    // "chooseKind", or "edit-" + "strict" or "breakTime" + "-" + the window id.
    QString id() const;
    bool operator==(const KivoScheduleSheet&) const = default;
};

// The record after the section saves a window: a new one is appended to its kind's list, a stored one replaces the
// window with its id. None when a stored window is no longer there (removed meanwhile): nothing is written then.
std::optional<Kivo> kivoScheduleWindowSaved(const Kivo& kivo, ScheduleKind kind, const ScheduleInterval& window, bool isNew);
// The record after the section deletes a window by id; none when nothing would change. The last full block window
// is never removed here.
std::optional<Kivo> kivoScheduleWindowRemoved(const Kivo& kivo, ScheduleKind kind, const QString& windowId);
// Whether the editor of a stored window offers "Delete": always for a break, for a full block only beside another.
bool kivoScheduleWindowDeletable(const Kivo& kivo, ScheduleKind kind);

// The "Schedule" card of a Kivo's configuration: the week bar, one row per window (breaks first, each list in its
// stored order) and "Add Time Window". A row opens the window's editor; the add button asks for the kind first and
// opens the editor on a new window 0.3 s after the picker closes. Every save or delete writes the whole record
// through `kivo`; ownership and the settings lock are the binding owner's business.
class KivoScheduleSection : public viewkit::Component {
public:
    explicit KivoScheduleSection(viewkit::Binding<Kivo> kivo);
    viewkit::View body() override;

private:
    viewkit::View windowRow(ScheduleKind kind, const ScheduleInterval& window);
    viewkit::View sheetContent(const KivoScheduleSheet& sheet);
    void write(const std::optional<Kivo>& edited);

    viewkit::Binding<Kivo> kivo_;
    viewkit::State<std::optional<KivoScheduleSheet>> sheet_{this};
};

}  // namespace plumloft
