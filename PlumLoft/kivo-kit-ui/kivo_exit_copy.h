#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"

namespace plumloft {

struct Kivo;
struct KivoMemberDisplay;

// The texts of removing a Kivo from this computer. The only owner forgets it (it must be set up again);
// everybody else leaves its group.
struct KivoExitCopy {
    QString rowTitle;
    QString confirmationTitle;
    QString actionTitle;
    QString message;

    // `warnsGroupStreak`: the Kivo blocks this computer now, so leaving ends the group's streak. `streakDays` is
    // the Kivo's streak as the calendar counts it.
    static KivoExitCopy make(const Kivo& kivo, const std::vector<KivoMemberDisplay>& members, bool warnsGroupStreak,
                             qint64 streakDays);
    static KivoExitCopy make(const Kivo& kivo, const std::vector<KivoMemberDisplay>& members, bool warnsGroupStreak);

    bool operator==(const KivoExitCopy&) const = default;
};

// The hand-over from the page that paired a Kivo to the list that opens it: kept for five seconds, taken once.
void storeRecentlyPairedKivoId(const QString& kivoId, Date now);
std::optional<QString> takeRecentlyPairedKivoId(Date now);
std::optional<QString> takeRecentlyPairedKivoId();

}  // namespace plumloft
