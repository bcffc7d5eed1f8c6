#pragma once

#include <QString>
#include <functional>
#include <set>
#include <vector>

#include "PlumLoft/cloud/kivo_cloud_service.h"
#include "PlumLoft/model/kivo.h"
#include "viewkit/view.h"

namespace plumloft {

class AppConfig;

// One person of a Kivo as the older detail page lists them: the devices that share a cloud user id, in the
// cloud's order.
struct KivoDetailMemberGroup {
    QString id;
    QString personName;
    bool isOwner = false;
    // One of the person's devices is this computer.
    bool isThisPerson = false;
    std::vector<KivoMemberDisplay> devices;
    bool operator==(const KivoDetailMemberGroup&) const = default;
};

// The people of a Kivo's member devices: owners first, then the person on this computer, then by name compared
// by Unicode scalar values (case-sensitive, not locale-aware, so "Zoe" comes before "adam").
std::vector<KivoDetailMemberGroup> kivoDetailMemberGroups(const std::vector<KivoMemberDisplay>& members);

// The symbol of a device's platform: "iphone", "laptopcomputer", else "candybarphone".
QString kivoDeviceSymbolName(const QString& platform);
// "1 device", "3 devices".
QString kivoDeviceCountText(int count);

// What the detail page's members card shows of one Kivo.
struct KivoDetailMembersInput {
    Kivo kivo{};
    std::vector<KivoMemberDisplay> members{};
    bool isPendingSync = false;
    bool isBusy = false;
    std::set<QString> expandedUserIds{};
    // Opens or closes a person's devices.
    std::function<void(const QString& userId)> toggleExpanded{};
    std::function<void()> onInvite{};
    // The account row on top of the card.
    viewkit::View accountRow{};
};

// The older detail page's members card: the account row, the sync or ownership note, "MEMBERS" with the number
// of people, the Invite button for a Kivo with a cloud document, and one row per person that opens onto the
// person's devices.
viewkit::View KivoDetailMembersCard(const AppConfig& theme, const KivoDetailMembersInput& input);

// The two capsule button looks of the older detail page's sheets.
viewkit::View outlinedCapsuleLabel(const AppConfig& theme, const QString& title);
viewkit::View filledCapsuleLabel(const AppConfig& theme, const QString& title);

// The older detail page's invite sheet: the title, who to invite, the QR code and the link, the note that the
// link was copied, "Copy link" (copies again) and "Done". Without an invite host there is no link, and the sheet
// says so in their place.
viewkit::View KivoDetailInviteSheet(const AppConfig& theme, const Kivo& kivo, const QString& linkHost,
                                    std::function<void()> onCopy, std::function<void()> onDone);

}  // namespace plumloft
