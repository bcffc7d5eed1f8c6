#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "shared-contracts/device_status.h"

namespace plumloft {

struct Kivo;

// One person of a shared Kivo with the devices they registered. The cloud lists devices; the members screens list
// people.
struct KivoMemberGroup {
    // The user id shared by the devices.
    QString id;
    // From the first device entry.
    QString personName;
    bool isOwner = false;
    // The user of this computer.
    bool isThisPerson = false;
    // In the order the cloud lists them; never empty in a built list.
    std::vector<KivoMemberDisplay> devices;

    // The first blank-separated word of the name, or the name itself when it has none.
    QString firstName() const;
    // The first characters (as the reader perceives them, so an emoji or an accented letter stays whole) of the
    // first two words, case kept; "?" for a name without words.
    QString initials() const;

    bool operator==(const KivoMemberGroup&) const = default;
};

// The presence a member device last reported at a Kivo, or none.
using KivoDeviceStatusLookup = std::function<std::optional<DeviceStatusValue>(const QString& deviceId)>;

KivoMemberGroup makeMemberGroup(const QString& userId, std::vector<KivoMemberDisplay> devices,
                                const std::optional<QString>& currentUserId);

// One group per user, this person first, then owners, then by name (Unicode scalar order, case-sensitive); people
// with equal names are ordered by user id so the list does not reshuffle between redraws.
std::vector<KivoMemberGroup> memberGroups(const std::vector<KivoMemberDisplay>& entries,
                                          const std::optional<QString>& currentUserId);

// Whether a device with this presence is where the Kivo blocks: away from an outside-mode Kivo, inside any other.
// An unknown presence never is.
bool isDeviceAtKivoLocation(const std::optional<DeviceStatusValue>& value, const Kivo& kivo);

// While the Kivo is blocking-active, whether one of the person's devices is where it blocks.
bool isAtLocation(const KivoMemberGroup& group, const Kivo& kivo, bool blockingActive, const KivoDeviceStatusLookup& status);

// Everyone; for a Kivo in public mode only the people at its location.
std::vector<KivoMemberGroup> visibleGroups(const std::vector<KivoMemberGroup>& groups, const Kivo& kivo, bool blockingActive,
                                           const KivoDeviceStatusLookup& status);

// "Inside" when a device is inside, else "Outside" when one is outside, else "—"; none while the Kivo is disabled
// or not blocking-active.
std::optional<QString> positionText(const KivoMemberGroup& group, const Kivo& kivo, bool blockingActive,
                                    const KivoDeviceStatusLookup& status);

// "1 device", "3 devices".
QString deviceCountText(int count);

// Members counted as people, not devices.
int distinctMemberCount(const std::vector<KivoMemberDisplay>& entries);

}  // namespace plumloft
