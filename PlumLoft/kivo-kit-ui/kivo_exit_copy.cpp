#include "PlumLoft/kivo-kit-ui/kivo_exit_copy.h"

#include <mutex>
#include <set>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/model/kivo.h"
#include "platform/foundation/clock.h"

namespace plumloft {

namespace {

constexpr TimeInterval kRecentlyPairedLifetime = 5.0;

struct RecentlyPaired {
    std::mutex mutex;
    std::optional<std::pair<QString, Date>> value;
};

RecentlyPaired& recentlyPaired() {
    static RecentlyPaired holder;
    return holder;
}

}  // namespace

KivoExitCopy KivoExitCopy::make(const Kivo& kivo, const std::vector<KivoMemberDisplay>& members, bool warnsGroupStreak,
                                qint64 streakDays) {
    std::set<QString> owners;
    for (const KivoMemberDisplay& member : members) {
        if (member.isOwner) {
            owners.insert(member.userId);
        }
    }
    const QString days = QString::number(streakDays);
    if (kivo.isCloudOwner.value_or(true) && owners.size() < 2) {
        return {
            QStringLiteral("Forget kivo"), QStringLiteral("Forget kivo?"), QStringLiteral("Yes, forget"),
            streakDays >= 1
                ? QStringLiteral("Forgetting this kivo will end your %1-day streak. Kivo will need to be set up again").arg(days)
                : QStringLiteral("Kivo will need to be set up again")};
    }
    QString message = QStringLiteral("You will be removed from this kivo group.");
    if (streakDays >= 1 && warnsGroupStreak) {
        message = kivo.isOutsideMode() ? QStringLiteral(
                                             "Leaving while outside kivo will end your %1-day group streak for all "
                                             "members. Walk inside first to preserve the group's streak")
                                             .arg(days)
                                       : QStringLiteral(
                                             "Leaving while inside kivo will end your %1-day group streak for all "
                                             "members. Walk outside first to preserve the group's streak")
                                             .arg(days);
    }
    return {QStringLiteral("Leave kivo"), QStringLiteral("Leave kivo?"), QStringLiteral("Yes, leave"), message};
}

KivoExitCopy KivoExitCopy::make(const Kivo& kivo, const std::vector<KivoMemberDisplay>& members, bool warnsGroupStreak) {
    return make(kivo, members, warnsGroupStreak, kivo.streakDays());
}

void storeRecentlyPairedKivoId(const QString& kivoId, Date now) {
    RecentlyPaired& holder = recentlyPaired();
    std::lock_guard lock(holder.mutex);
    holder.value = std::make_pair(kivoId, now);
}

std::optional<QString> takeRecentlyPairedKivoId(Date now) {
    RecentlyPaired& holder = recentlyPaired();
    std::optional<std::pair<QString, Date>> taken;
    {
        std::lock_guard lock(holder.mutex);
        taken = std::exchange(holder.value, std::nullopt);
    }
    if (!taken || now - taken->second >= kRecentlyPairedLifetime) {
        return std::nullopt;
    }
    return taken->first;
}

std::optional<QString> takeRecentlyPairedKivoId() {
    return takeRecentlyPairedKivoId(Clock::current().now());
}

}  // namespace plumloft
