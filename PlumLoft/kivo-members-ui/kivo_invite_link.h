#pragma once

#include <QString>
#include <optional>

namespace plumloft {

struct Kivo;
class Pasteboard;

// The link that brings another person into a Kivo's group: https://<host>/s/i?id=<Kivo id>. The host is the
// service setting "invite_link_host"; without one there is no link and nothing to share. The id is
// percent-encoded, so an id with '&', '#' or blanks still reaches the phone whole (ordinary ids read the same).
std::optional<QString> kivoInviteLink(const Kivo& kivo, const QString& host);
std::optional<QString> kivoInviteLink(const Kivo& kivo);
QString kivoInviteLinkHost();

// Said where an invite would be offered when there is no link.
inline constexpr char kNoInviteLinkText[] = "Invite links are not set up on this computer.";

// Replaces the pasteboard's contents with the link; nothing happens without a link.
void copyKivoInviteLink(const Kivo& kivo, const QString& host, Pasteboard& pasteboard);

}  // namespace plumloft
