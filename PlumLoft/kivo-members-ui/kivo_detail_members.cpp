#include "PlumLoft/kivo-members-ui/kivo_detail_members.h"

#include <algorithm>
#include <map>

#include "PlumLoft/kivo-members-ui/kivo_invite_link.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/controls.h"
#include "viewkit/qr_code.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct DetailMembersStyle {
    double cardSpacing = 8;
    double cardPadding = 12;
    double cardRadius = 10;
    double listInset = 10;
    double rowSpacing = 8;
    double nameSpacing = 3;
    double badgeSpacing = 6;
    double badgeHorizontal = 10;
    double badgeVertical = 2;
    double badgeRadius = 10;
    double chevronSize = 11;
    double devicesSpacing = 10;
    double devicesInset = 4;
    double deviceSpacing = 8;
    double deviceSymbolWidth = 20;
    double inviteSpacing = 5;
    double sheetSpacing = 16;
    double sheetPadding = 24;
    double sheetWidth = 380;
    double qrSide = 180;
    double qrPadding = 8;
    double qrRadius = 8;
    double capsuleHorizontal = 22;
    double capsuleVertical = 7;
};

const DetailMembersStyle& detailMembersStyle() {
    static const DetailMembersStyle shared;
    return shared;
}

// Canonical composition first, so that one name typed two ways sorts as one.
bool nameBefore(const QString& a, const QString& b) {
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

View line(const AppConfig& theme) {
    return Rectangle().fill(*theme.darkGrayColor).frame({.height = 1, .maxWidth = kInfinity});
}

View roleBadge(const AppConfig& theme, bool isOwner) {
    const auto& s = detailMembersStyle();
    const Color color = isOwner ? *theme.mainThemeForegroundColor : *theme.grayColor;
    return Text(isOwner ? QStringLiteral("Owner") : QStringLiteral("Member"))
        .font(theme.regularSmallFont)
        .foregroundColor(color)
        .padding(EdgeInsets{s.badgeVertical, s.badgeHorizontal, s.badgeVertical, s.badgeHorizontal})
        .overlay(RoundedRectangle(s.badgeRadius).stroke(color, 1));
}

View deviceRow(const AppConfig& theme, const KivoMemberDisplay& device) {
    const auto& s = detailMembersStyle();
    Views items{View(Image::system(kivoDeviceSymbolName(device.platform)))
                    .foregroundColor(*theme.grayColor)
                    .frame({.width = s.deviceSymbolWidth}),
                Text(device.deviceName).font(theme.regularMediumFont).foregroundColor(*theme.mainThemeDarkForegroundColor),
                Spacer()};
    if (device.isThisDevice) {
        items.push_back(Text(QStringLiteral("This computer")).font(theme.regularSmallFont).foregroundColor(*theme.grayColor));
    }
    return HStack(VerticalAlignment::center(), s.deviceSpacing, std::move(items)).id(device.id);
}

View personRow(const AppConfig& theme, const KivoDetailMemberGroup& group, bool expanded,
               const std::function<void(const QString&)>& toggle) {
    const auto& s = detailMembersStyle();
    Views label{
        VStack(
            HorizontalAlignment::leading(), s.nameSpacing,
            {HStack(VerticalAlignment::center(), s.badgeSpacing,
                    {Text(group.personName).font(theme.regularMediumFont).foregroundColor(*theme.mainThemeDarkForegroundColor),
                     roleBadge(theme, group.isOwner)}),
             Text(kivoDeviceCountText(int(group.devices.size()))).font(theme.regularSmallFont).foregroundColor(*theme.grayColor)})
            // The name and role take the room they need; "This computer" beside them gives way.
            .layoutPriority(1),
        Spacer()};
    if (group.isThisPerson && !expanded) {
        label.push_back(Text(QStringLiteral("This computer")).font(theme.regularSmallFont).foregroundColor(*theme.grayColor));
    }
    label.push_back(View(Image::system(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")))
                        .font(Font::system(s.chevronSize).weight(Font::Weight::Semibold))
                        .foregroundColor(*theme.grayColor));
    Views rows{handCursor(Button(HStack(VerticalAlignment::center(), std::nullopt, std::move(label)).contentShape(Rectangle()),
                                 [toggle, id = group.id] {
                                     if (toggle) {
                                         toggle(id);
                                     }
                                 })
                              .buttonStyle(buttonstyles::plain()))
                   .accessibilityLabel(group.personName)};
    if (expanded) {
        Views devices;
        for (const KivoMemberDisplay& device : group.devices) {
            devices.push_back(deviceRow(theme, device));
        }
        rows.push_back(
            VStack(HorizontalAlignment::leading(), s.devicesSpacing, std::move(devices)).padding(edges::leading, s.devicesInset));
    }
    return VStack(HorizontalAlignment::leading(), s.rowSpacing, std::move(rows));
}

View capsuleLabel(const AppConfig& theme, const QString& title, View capsule) {
    const auto& s = detailMembersStyle();
    return Text(title)
        .font(theme.mediumBoldFont)
        .foregroundColor(*theme.mainThemeDarkForegroundColor)
        .padding(EdgeInsets{s.capsuleVertical, s.capsuleHorizontal, s.capsuleVertical, s.capsuleHorizontal})
        .background(std::move(capsule));
}

}  // namespace

std::vector<KivoDetailMemberGroup> kivoDetailMemberGroups(const std::vector<KivoMemberDisplay>& members) {
    std::vector<KivoDetailMemberGroup> groups;
    std::map<QString, size_t> indexOfUser;
    for (const KivoMemberDisplay& member : members) {
        const auto [it, isNew] = indexOfUser.try_emplace(member.userId, groups.size());
        if (isNew) {
            groups.push_back({member.userId, member.personName, false, false, {}});
        }
        KivoDetailMemberGroup& group = groups[it->second];
        group.isOwner = group.isOwner || member.isOwner;
        group.isThisPerson = group.isThisPerson || member.isThisDevice;
        group.devices.push_back(member);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const KivoDetailMemberGroup& a, const KivoDetailMemberGroup& b) {
        if (a.isOwner != b.isOwner) {
            return a.isOwner;
        }
        if (a.isThisPerson != b.isThisPerson) {
            return a.isThisPerson;
        }
        return nameBefore(a.personName, b.personName);
    });
    return groups;
}

QString kivoDeviceSymbolName(const QString& platform) {
    if (platform == QLatin1String("ios")) {
        return QStringLiteral("iphone");
    }
    if (platform == QLatin1String("macos")) {
        return QStringLiteral("laptopcomputer");
    }
    return QStringLiteral("candybarphone");
}

QString kivoDeviceCountText(int count) {
    return QStringLiteral("%1 device%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

View KivoDetailMembersCard(const AppConfig& theme, const KivoDetailMembersInput& input) {
    const auto& s = detailMembersStyle();
    const Kivo& kivo = input.kivo;
    const std::vector<KivoDetailMemberGroup> groups = kivoDetailMemberGroups(input.members);
    Views card{input.accountRow};
    // A failed push matters more than whose settings these are, so only one note shows.
    if (input.isPendingSync) {
        card.push_back(Text(QStringLiteral("Changes are saved on this computer and will sync when you're back online."))
                           .font(theme.regularSmallFont)
                           .foregroundColor(*theme.mainThemeHighlightColor)
                           .fixedSize(false, true));
    } else if (kivo.isCloudOwner.has_value() && !*kivo.isCloudOwner) {
        card.push_back(Text(QStringLiteral("Zone, range and schedule are the owner's; edits here stay on this computer."))
                           .font(theme.regularSmallFont)
                           .foregroundColor(*theme.grayColor)
                           .fixedSize(false, true));
    }
    card.push_back(line(theme));

    const QString title =
        groups.empty() ? QStringLiteral("MEMBERS") : QStringLiteral("MEMBERS  %1").arg(qulonglong(groups.size()));
    Views header{Text(title).font(theme.smallBoldFont).foregroundColor(*theme.lightGrayColor), Spacer()};
    if (input.isBusy) {
        header.push_back(ProgressView()
                             .progressViewStyle(ProgressViewStyle::Circular)
                             .controlSize(ControlSize::Small)
                             .accessibilityIdentifier(QStringLiteral("kivoDetail.membersBusy")));
        header.push_back(Spacer());
    }
    if (kivo.cloudDocId) {
        header.push_back(handCursor(Button(HStack(VerticalAlignment::center(), s.inviteSpacing,
                                                  {View(Image::system(QStringLiteral("person.badge.plus")))
                                                       .font(theme.mediumBoldFont)
                                                       .foregroundColor(*theme.mainThemeForegroundColor),
                                                   Text(QStringLiteral("Invite"))
                                                       .font(theme.mediumBoldFont)
                                                       .foregroundColor(*theme.mainThemeForegroundColor)}),
                                           input.onInvite)
                                        .buttonStyle(buttonstyles::plain()))
                             .accessibilityLabel(QStringLiteral("Invite")));
    }
    card.push_back(HStack(VerticalAlignment::center(), std::nullopt, std::move(header)));

    if (groups.empty()) {
        card.push_back(Text(kivo.cloudDocId ? QStringLiteral("Just this device so far.")
                                            : QStringLiteral("Sign in to share this Kivo with your other devices."))
                           .font(theme.regularSmallFont)
                           .foregroundColor(*theme.grayColor)
                           .fixedSize(false, true));
    } else {
        Views people;
        for (size_t i = 0; i < groups.size(); ++i) {
            const KivoDetailMemberGroup& group = groups[i];
            people.push_back(
                personRow(theme, group, input.expandedUserIds.contains(group.id), input.toggleExpanded).id(group.id));
            if (i + 1 < groups.size()) {
                people.push_back(line(theme));
            }
        }
        card.push_back(
            VStack(HorizontalAlignment::leading(), s.rowSpacing, std::move(people)).padding(edges::leading, s.listInset));
    }
    return VStack(HorizontalAlignment::leading(), s.cardSpacing, std::move(card))
        .padding(s.cardPadding)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(RoundedRectangle(s.cardRadius).fill(*theme.lightBackgroundColor));
}

View outlinedCapsuleLabel(const AppConfig& theme, const QString& title) {
    return capsuleLabel(theme, title, Capsule().stroke(*theme.grayColor, 1));
}

View filledCapsuleLabel(const AppConfig& theme, const QString& title) {
    return capsuleLabel(theme, title, Capsule().fill(*theme.mainThemeForegroundColor));
}

View KivoDetailInviteSheet(const AppConfig& theme, const Kivo& kivo, const QString& linkHost, std::function<void()> onCopy,
                           std::function<void()> onDone) {
    const auto& s = detailMembersStyle();
    const auto link = kivoInviteLink(kivo, linkHost);
    Views rows{Text(QStringLiteral("Invite to ") + kivo.name)
                   .font(theme.boldSuperLargeFont)
                   .foregroundColor(*theme.mainThemeDarkForegroundColor),
               Text(QStringLiteral("A partner, housemate, or anyone you share a space with."))
                   .font(theme.regularMediumFont)
                   .foregroundColor(*theme.grayColor)
                   .multilineTextAlignment(TextAlignment::Center)
                   .fixedSize(false, true)};
    Views buttons;
    if (link) {
        if (const auto qr = qrCodeImage(link->toUtf8())) {
            rows.push_back(View(Image(*qr).resizable().interpolation(false))
                               .frame(s.qrSide, s.qrSide)
                               .padding(s.qrPadding)
                               .background(Color::white())
                               .clipShape(RoundedRectangle(s.qrRadius))
                               .accessibilityLabel(QStringLiteral("QR code for the invite link")));
            rows.push_back(
                Text(QStringLiteral("Scan to join kivo")).font(theme.regularSmallFont).foregroundColor(*theme.grayColor));
        }
        rows.push_back(Text(*link).font(theme.regularSmallFont).foregroundColor(*theme.grayColor).textSelection());
        rows.push_back(Text(QStringLiteral("Link copied to the clipboard."))
                           .font(theme.regularSmallFont)
                           .foregroundColor(*theme.mainThemePositiveActionForegroundColor));
        buttons.push_back(handCursor(Button(outlinedCapsuleLabel(theme, QStringLiteral("Copy link")), std::move(onCopy))
                                         .buttonStyle(buttonstyles::plain()))
                              .accessibilityLabel(QStringLiteral("Copy link")));
    } else {
        // Without a host there is no link to copy, so the copy note would be untrue.
        rows.push_back(Text(QStringLiteral("Invite links are not set up on this computer."))
                           .font(theme.regularSmallFont)
                           .foregroundColor(*theme.grayColor));
    }
    buttons.push_back(handCursor(Button(filledCapsuleLabel(theme, QStringLiteral("Done")), std::move(onDone))
                                     .buttonStyle(buttonstyles::plain())
                                     .keyboardShortcut(KeyboardShortcut::defaultAction()))
                          .accessibilityLabel(QStringLiteral("Done")));
    rows.push_back(HStack(VerticalAlignment::center(), s.sheetSpacing, std::move(buttons)));
    return VStack(HorizontalAlignment::center(), s.sheetSpacing, std::move(rows))
        .padding(s.sheetPadding)
        .frame({.width = s.sheetWidth})
        .background(View(*theme.mainThemeBackgroundColor).ignoresSafeArea())
        .colorScheme(ColorScheme::Dark);
}

}  // namespace plumloft
