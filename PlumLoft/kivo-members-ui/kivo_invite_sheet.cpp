#include "PlumLoft/kivo-members-ui/kivo_invite_sheet.h"

#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/kivo-members-ui/kivo_invite_link.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "platform/pasteboard/pasteboard.h"
#include "viewkit/controls.h"
#include "viewkit/qr_code.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct InviteSheetStyle {
    double width = 400;
    double spacing = 16;
    double qrSide = 180;
    double qrPadding = 8;
    double qrRadius = 8;
    double buttonHeight = 36;
};

const InviteSheetStyle& inviteSheetStyle() {
    static const InviteSheetStyle shared;
    return shared;
}

}  // namespace

View KivoInviteSheet(const Kivo& kivo, const QString& linkHost, std::function<void()> onClose) {
    const auto link = kivoInviteLink(kivo, linkHost);
    Views rows{Text(QStringLiteral("Invite to ") + kivo.name).font(DSFont::medium20()).foregroundColor(DSColor::fgPrimary()),
               Text(QStringLiteral("A partner, housemate, or anyone you share a space with."))
                   .font(DSFont::regular16())
                   .foregroundColor(DSColor::fgSecondary())
                   .multilineTextAlignment(TextAlignment::Center)
                   .fixedSize(false, true)};
    Views buttons;
    if (link) {
        if (const auto qr = qrCodeImage(link->toUtf8())) {
            rows.push_back(View(Image(*qr).resizable().interpolation(false))
                               .frame(inviteSheetStyle().qrSide, inviteSheetStyle().qrSide)
                               .padding(inviteSheetStyle().qrPadding)
                               .background(DSColor::fgPrimary())
                               .clipShape(RoundedRectangle(inviteSheetStyle().qrRadius))
                               .accessibilityLabel(QStringLiteral("QR code for the invite link"))
                               .accessibilityIdentifier(QStringLiteral("inviteQrCode")));
            rows.push_back(
                Text(QStringLiteral("Scan to join kivo")).font(DSFont::regular12()).foregroundColor(DSColor::fgSecondary()));
        }
        rows.push_back(Text(*link).font(DSFont::regular12()).foregroundColor(DSColor::fgSecondary()).textSelection());
        rows.push_back(Text(QStringLiteral("Link copied to the clipboard."))
                           .font(DSFont::regular12())
                           .foregroundColor(DSColor::fgPositive()));
        buttons.push_back(
            Button(QStringLiteral("Copy link"), [kivo, linkHost] { copyKivoInviteLink(kivo, linkHost, Pasteboard::general()); })
                .buttonStyle(PLPillButtonStyle(PLPillKind::secondary, inviteSheetStyle().buttonHeight))
                .cursor(CursorShape::PointingHand));
    } else {
        rows.push_back(
            Text(QString::fromUtf8(kNoInviteLinkText)).font(DSFont::regular12()).foregroundColor(DSColor::fgSecondary()));
    }
    buttons.push_back(Button(QStringLiteral("Done"), std::move(onClose))
                          .buttonStyle(PLPillButtonStyle(PLPillKind::primary, inviteSheetStyle().buttonHeight))
                          .keyboardShortcut(KeyboardShortcut::defaultAction())
                          .cursor(CursorShape::PointingHand));
    rows.push_back(HStack(VerticalAlignment::center(), inviteSheetStyle().spacing, std::move(buttons)));
    return KivoSheetFrame(
        inviteSheetStyle().width,
        {VStack(HorizontalAlignment::center(), inviteSheetStyle().spacing, std::move(rows)).frame({.maxWidth = kInfinity})});
}

}  // namespace plumloft
