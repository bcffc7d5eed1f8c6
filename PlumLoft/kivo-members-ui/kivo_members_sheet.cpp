#include "PlumLoft/kivo-members-ui/kivo_members_sheet.h"

#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/kivo-members-ui/kivo_invite_link.h"
#include "PlumLoft/kivo-members-ui/kivo_invite_sheet.h"
#include "PlumLoft/kivo-members-ui/kivo_member_group.h"
#include "PlumLoft/kivo-members-ui/kivo_member_views.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "platform/analytics/logger.h"
#include "platform/pasteboard/pasteboard.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct MembersSheetStyle {
    double width = 480;
    double scrollHeight = 560;
    double spacing = 16;
    double noteIcon = 32;
    double noteButtonHeight = 40;
    double inviteHeight = 50;
    double cardRadius = 16;
    double refreshSide = 32;
};

const MembersSheetStyle& membersSheetStyle() {
    static const MembersSheetStyle shared;
    return shared;
}

View noteCard(const QString& message, const std::optional<QString>& buttonTitle = std::nullopt, std::function<void()> action = {},
              const std::optional<QString>& footnote = std::nullopt) {
    Views parts{DSIconView(DSIcon::customSocial, membersSheetStyle().noteIcon)
                    .foregroundColor(DSColor::fgTertiary())
                    .accessibilityHidden(),
                Text(message)
                    .font(DSFont::regular16())
                    .foregroundColor(DSColor::fgSecondary())
                    .lineSpacing(4)
                    .multilineTextAlignment(TextAlignment::Center)
                    .fixedSize(false, true)};
    if (buttonTitle) {
        parts.push_back(Button(*buttonTitle, std::move(action))
                            .buttonStyle(PLPillButtonStyle(PLPillKind::secondaryAccent, membersSheetStyle().noteButtonHeight))
                            .cursor(CursorShape::PointingHand));
    }
    if (footnote) {
        parts.push_back(Text(*footnote)
                            .font(DSFont::regular14())
                            .foregroundColor(DSColor::fgTertiary())
                            .multilineTextAlignment(TextAlignment::Center)
                            .fixedSize(false, true)
                            .accessibilityIdentifier(QStringLiteral("signInUnavailable")));
    }
    return VStack(HorizontalAlignment::center(), membersSheetStyle().spacing, std::move(parts))
        .frame({.maxWidth = kInfinity})
        .padding(EdgeInsets{40, 24, 40, 24});
}

}  // namespace

QString KivoMembersSheet::Child::id() const {
    switch (kind) {
    case Kind::member:
        return QStringLiteral("member-") + userId;
    case Kind::signIn:
        return QStringLiteral("signIn");
    case Kind::invite:
        break;
    }
    return QStringLiteral("invite");
}

KivoMembersSheet::KivoMembersSheet(std::shared_ptr<KivoMembersSource> source, QString kivoId, std::function<void()> onClose)
    : sourcePtr_(source), source_(this, std::move(source)), kivoId_(std::move(kivoId)), onClose_(std::move(onClose)) {}

void KivoMembersSheet::shareInvite(const Kivo& kivo) {
    // Without an invite host there is no link: nothing was shared, and the card says so instead of offering this.
    if (!kivoInviteLink(kivo, source_->inviteLinkHost())) {
        return;
    }
    copyKivoInviteLink(kivo, source_->inviteLinkHost(), Pasteboard::general());
    child_ = Child{Child::Kind::invite, {}};
    Logger::logEvent(QStringLiteral("kivoInviteShared"), {{QStringLiteral("platform"), QStringLiteral("macos")}});
}

void KivoMembersSheet::refresh() {
    const auto kivo = source_->kivo(kivoId_);
    if (!kivo) {
        return;
    }
    isRefreshing_ = true;
    const auto refreshing = isRefreshing_.binding();
    source_->refresh(*kivo, true, [refreshing] { refreshing.set(false); });
}

View KivoMembersSheet::content(const Kivo& kivo) {
    const auto signedIn = source_->signedInUserId();
    Views rows;
    const QString signInNote = QStringLiteral("Sign in to share this kivo with your other devices.");
    if ((!signedIn || signedIn->isEmpty()) && source_->signInUnavailableReason()) {
        // No button that could only fail: the reason instead.
        rows.push_back(noteCard(signInNote, std::nullopt, {}, source_->signInUnavailableReason()));
    } else if (!signedIn || signedIn->isEmpty()) {
        rows.push_back(noteCard(signInNote, QStringLiteral("Sign in"), [this] { child_ = Child{Child::Kind::signIn, {}}; }));
    } else if (!kivo.cloudDocId) {
        rows.push_back(noteCard(QStringLiteral("This kivo is only on this computer.")));
    } else {
        if (source_->isPendingSync(kivo.id)) {
            rows.push_back(
                HStack(VerticalAlignment::top(), 8,
                       {DSIconView(DSIcon::customWarning, 16).padding(edges::top, 1).accessibilityHidden(),
                        Text(QStringLiteral("Changes are saved on this computer and will sync when you're back online."))
                            .font(DSFont::regular14())
                            .fixedSize(false, true)})
                    .foregroundColor(DSColor::fgWarning())
                    .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}));
        }
        const bool canInvite = kivoInviteLink(kivo, source_->inviteLinkHost()).has_value();
        if (!canInvite) {
            rows.push_back(
                Text(QString::fromUtf8(kNoInviteLinkText))
                    .font(DSFont::regular14())
                    .foregroundColor(DSColor::fgSecondary())
                    .multilineTextAlignment(TextAlignment::Center)
                    .fixedSize(false, true)
                    .frame({.maxWidth = kInfinity})
                    .padding(16)
                    .background(View(RoundedRectangle(membersSheetStyle().cardRadius)).foregroundColor(DSColor::bgSecondary()))
                    .accessibilityIdentifier(QStringLiteral("noInviteLink")));
        }
        const View invite = Button(HStack(VerticalAlignment::center(), 4,
                                          {View(Image::system(QStringLiteral("plus"))).accessibilityHidden(),
                                           Text(QStringLiteral("Invite members"))})
                                       .font(DSFont::semibold14())
                                       .foregroundColor(DSColor::fgAccent())
                                       .frame({.height = membersSheetStyle().inviteHeight, .maxWidth = kInfinity})
                                       .background(View(Capsule()).foregroundColor(DSColor::bgTertiary()))
                                       .contentShape(Capsule()),
                                   [this, kivo] { shareInvite(kivo); })
                                .buttonStyle(buttonstyles::plain())
                                .cursor(CursorShape::PointingHand)
                                .accessibilityHint(QStringLiteral("Share an invite link"));
        const View qr = Button(View(Image::system(QStringLiteral("qrcode")))
                                   .font(DSFont::semibold16())
                                   .foregroundColor(DSColor::fgAccent())
                                   .frame(membersSheetStyle().inviteHeight, membersSheetStyle().inviteHeight)
                                   .background(View(Circle()).foregroundColor(DSColor::bgTertiary()))
                                   .contentShape(Circle()),
                               [this, kivo] { shareInvite(kivo); })
                            .buttonStyle(buttonstyles::plain())
                            .cursor(CursorShape::PointingHand)
                            .accessibilityLabel(QStringLiteral("QR code"))
                            .accessibilityHint(QStringLiteral("Show a scannable code to join this kivo"));
        if (canInvite) {
            rows.push_back(
                HStack(VerticalAlignment::center(), 12, {invite, qr})
                    .padding(16)
                    .background(View(RoundedRectangle(membersSheetStyle().cardRadius)).foregroundColor(DSColor::bgSecondary())));
        }

        KivoMembersSource* source = source_.get().get();
        const KivoDeviceStatusLookup status = [source, kivo](const QString& id) { return source->deviceStatus(id, kivo); };
        const bool active = source->isBlockingActive(kivo);
        const auto groups = memberGroups(source->members(kivo.id), signedIn);
        const auto self = std::find_if(groups.begin(), groups.end(), [](const KivoMemberGroup& g) { return g.isThisPerson; });
        if (!kivo.publicMode.value_or(false) || (self != groups.end() && isAtLocation(*self, kivo, active, status))) {
            Views cells;
            for (const KivoMemberGroup& group : visibleGroups(groups, kivo, active, status)) {
                cells.push_back(Button(KivoMemberAvatar(group, group.isThisPerson, isAtLocation(group, kivo, active, status),
                                                        positionText(group, kivo, active, status)),
                                       [this, id = group.id] {
                                           child_ = Child{Child::Kind::member, id};
                                       })
                                    .buttonStyle(buttonstyles::plain())
                                    .cursor(CursorShape::PointingHand)
                                    .accessibilityHint(QStringLiteral("View member details"))
                                    .id(group.id));
            }
            if (!cells.empty()) {
                rows.push_back(
                    LazyVGrid({GridItem::flexible().withSpacing(16), GridItem::flexible().withSpacing(16), GridItem::flexible()},
                              std::move(cells), 16)
                        .padding(edges::top, 16));
            }
        } else {
            rows.push_back(VStack(HorizontalAlignment::center(), 12,
                                  {View(Image::system(QStringLiteral("location.slash")))
                                       .font(designFont(32, Font::Weight::Regular))
                                       .foregroundColor(DSColor::fgTertiary())
                                       .accessibilityHidden(),
                                   Text(QStringLiteral("Members are only visible when you're at the kivo location."))
                                       .font(DSFont::regular14())
                                       .foregroundColor(DSColor::fgSecondary())
                                       .multilineTextAlignment(TextAlignment::Center)
                                       .fixedSize(false, true)})
                               .frame({.maxWidth = kInfinity})
                               .padding(EdgeInsets{40, 24, 40, 24})
                               .accessibilityElement(AccessibilityChildBehavior::Combine));
        }
    }
    return VStack(HorizontalAlignment::center(), membersSheetStyle().spacing, std::move(rows)).padding(EdgeInsets{8, 24, 24, 24});
}

View KivoMembersSheet::childContent(const Child& child) {
    const auto close = [this] { child_ = std::nullopt; };
    const auto kivo = source_->kivo(kivoId_);
    switch (child.kind) {
    case Child::Kind::signIn:
        return source_->signInPanel(close);
    case Child::Kind::invite:
        return kivo ? KivoInviteSheet(*kivo, source_->inviteLinkHost(), close) : EmptyView();
    case Child::Kind::member:
        break;
    }
    if (!kivo) {
        return EmptyView();
    }
    for (const KivoMemberGroup& group : memberGroups(source_->members(kivo->id), source_->signedInUserId())) {
        if (group.id == child.userId) {
            KivoMembersSource* source = source_.get().get();
            const Kivo shown = *kivo;
            return KivoMemberDetailsSheet(
                group, shown, source->isBlockingActive(shown),
                [source, shown](const QString& id) { return source->deviceStatus(id, shown); }, close);
        }
    }
    return EmptyView();
}

View KivoMembersSheet::body() {
    const auto kivo = source_->kivo(kivoId_);
    const auto signedIn = source_->signedInUserId();
    View leading;
    if (signedIn && !signedIn->isEmpty()) {
        const bool busy = *isRefreshing_ || source_->isBusy(kivoId_);
        leading = Button(busy ? ProgressView()
                              : View(Image::system(QStringLiteral("arrow.clockwise")))
                                    .font(DSFont::medium16())
                                    .foregroundColor(DSColor::fgSecondary()),
                         [this] { refresh(); })
                      .frame(membersSheetStyle().refreshSide, membersSheetStyle().refreshSide)
                      .buttonStyle(buttonstyles::plain())
                      .cursor(CursorShape::PointingHand)
                      .disabled(busy)
                      .accessibilityLabel(busy ? QStringLiteral("Refreshing") : QStringLiteral("Refresh members"));
    }
    Views parts{KivoSheetHeader(QStringLiteral("Members"), onClose_, leading)};
    if (kivo) {
        parts.push_back(Make<KivoSheetScroll>(membersSheetStyle().scrollHeight, content(*kivo)));
    }
    parts.push_back(KivoSheetDoneFooter(onClose_));
    const auto source = sourcePtr_;
    const QString id = kivoId_;
    return VStack(HorizontalAlignment::center(), 0, std::move(parts))
        .frame({.width = membersSheetStyle().width})
        .background(DSColor::bgPrimary().ignoresSafeArea())
        .colorScheme(ColorScheme::Dark)
        .onAppear([source, id] {
            const auto user = source->signedInUserId();
            const auto shown = source->kivo(id);
            if (user && !user->isEmpty() && shown && shown->cloudDocId) {
                source->refresh(*shown, true, [] {});
            }
        })
        .onChange<std::optional<QString>>(signedIn,
                                          [source, id](const std::optional<QString>&, const std::optional<QString>& now) {
                                              const auto shown = source->kivo(id);
                                              if (now && shown) {
                                                  source->refresh(*shown, false, [] {});
                                              }
                                          })
        .sheet(
            child_.binding(), [](const Child& c) { return c.id(); },
            std::function<View(const Child&)>([this](const Child& c) { return childContent(c); }));
}

}  // namespace plumloft
