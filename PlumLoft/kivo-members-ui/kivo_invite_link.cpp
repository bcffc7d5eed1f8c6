#include "PlumLoft/kivo-members-ui/kivo_invite_link.h"

#include <QUrl>

#include "PlumLoft/model/kivo.h"
#include "platform/foundation/service_settings.h"
#include "platform/pasteboard/pasteboard.h"

namespace plumloft {

QString kivoInviteLinkHost() {
    return serviceSetting(QStringLiteral("invite_link_host"));
}

std::optional<QString> kivoInviteLink(const Kivo& kivo, const QString& host) {
    if (host.isEmpty()) {
        return std::nullopt;
    }
    return QStringLiteral("https://") + host + QStringLiteral("/s/i?id=") + QString::fromLatin1(QUrl::toPercentEncoding(kivo.id));
}

std::optional<QString> kivoInviteLink(const Kivo& kivo) {
    return kivoInviteLink(kivo, kivoInviteLinkHost());
}

void copyKivoInviteLink(const Kivo& kivo, const QString& host, Pasteboard& pasteboard) {
    const auto link = kivoInviteLink(kivo, host);
    if (!link) {
        return;
    }
    pasteboard.clearContents();
    pasteboard.setString(*link);
}

}  // namespace plumloft
