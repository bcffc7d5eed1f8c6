#include "PlumLoft/kivo-settings-ui/kivo_schedule_edits.h"

#include <algorithm>

#include "PlumLoft/model/kivo_tightening.h"

namespace plumloft {
namespace {

bool isBreak(ScheduleKind kind) {
    return kind == ScheduleKind::breakTime;
}

std::optional<std::vector<ScheduleInterval>>& listOf(Kivo& kivo, ScheduleKind kind) {
    return isBreak(kind) ? kivo.breakIntervalsRaw : kivo.blockIntervalsRaw;
}

}  // namespace

KivoScheduleEdit saveScheduleWindow(const Kivo& stored, bool isLocked, ScheduleKind kind, const ScheduleInterval& window,
                                    bool isNew) {
    if (isLocked && (!isNew || isBreak(kind))) {
        return KivoScheduleEdit::of(KivoScheduleEdit::Outcome::refusedByLock);
    }
    Kivo edited = stored;
    auto& list = listOf(edited, kind);
    std::vector<ScheduleInterval> windows = list.value_or(std::vector<ScheduleInterval>{});
    if (isNew) {
        windows.push_back(window);
    } else {
        const auto it =
            std::find_if(windows.begin(), windows.end(), [&](const ScheduleInterval& w) { return w.id == window.id; });
        if (it == windows.end()) {
            return KivoScheduleEdit::of(KivoScheduleEdit::Outcome::unchanged);
        }
        *it = window;
    }
    list = std::move(windows);
    if (isLocked && !isTighteningEdit(stored, edited, KivoScheduleEdits::notLoosened)) {
        return KivoScheduleEdit::of(KivoScheduleEdit::Outcome::refusedByLock);
    }
    return KivoScheduleEdit::store(std::move(edited));
}

KivoScheduleEdit deleteScheduleWindow(const Kivo& stored, bool isLocked, ScheduleKind kind, const QString& windowId) {
    Kivo edited = stored;
    if (isBreak(kind)) {
        std::vector<ScheduleInterval> windows = stored.breakIntervals();
        const auto removed = std::erase_if(windows, [&](const ScheduleInterval& w) { return w.id == windowId; });
        if (removed == 0) {
            return KivoScheduleEdit::of(KivoScheduleEdit::Outcome::unchanged);
        }
        edited.breakIntervalsRaw = std::move(windows);
        return KivoScheduleEdit::store(std::move(edited));
    }
    if (isLocked) {
        return KivoScheduleEdit::of(KivoScheduleEdit::Outcome::refusedByLock);
    }
    if (!edited.removeBlockInterval(windowId)) {
        return KivoScheduleEdit::of(KivoScheduleEdit::Outcome::unchanged);
    }
    return KivoScheduleEdit::store(std::move(edited));
}

bool canDeleteScheduleWindow(const Kivo& stored, ScheduleKind kind) {
    if (isBreak(kind)) {
        return true;
    }
    return activeScheduleIntervals(stored.blockIntervals()).size() > 1 || stored.isCloudFocusEnabled();
}

QString scheduleEditSheetId(ScheduleKind kind, const QString& windowId) {
    return QStringLiteral("edit-") + (isBreak(kind) ? QStringLiteral("breakTime") : QStringLiteral("strict")) + QLatin1Char('-') +
           windowId;
}

}  // namespace plumloft
