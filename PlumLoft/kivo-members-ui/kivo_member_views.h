#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "PlumLoft/kivo-members-ui/kivo_member_group.h"
#include "PlumLoft/model/kivo.h"
#include "viewkit/view.h"

namespace plumloft {

// The initials of a person on the accent circle, `size` points across.
viewkit::View KivoMemberInitials(const QString& initials, double size);

// One cell of the members grid: the initials with the owner's crown and the presence dot, the first name ("(You)"
// for the user of this computer) and the position line.
viewkit::View KivoMemberAvatar(const KivoMemberGroup& member, bool isCurrentUser, bool isActive,
                               const std::optional<QString>& positionText);

// One person's devices and whether the Kivo blocks each of them now. A device without a known presence shows no
// badge at all, never "Not Blocking".
viewkit::View KivoMemberDetailsSheet(const KivoMemberGroup& member, const Kivo& kivo, bool blockingActive,
                                     const KivoDeviceStatusLookup& deviceValue, std::function<void()> onClose);

// "macos" and "windows" computers get the laptop, every other platform the phone.
bool isComputerPlatform(const QString& platform);

// What a person reads for a device's stored platform ("macos", "ios", ...): lower-cased. Every desktop stores
// "macos", this one included, so this computer's own "macos" reads "linux"; another member's "macos" may well be
// a Mac and reads as stored. The stored value stays as the phone and the cloud spell it.
QString kivoDevicePlatformLabel(const QString& platform, bool isThisDevice);

}  // namespace plumloft
