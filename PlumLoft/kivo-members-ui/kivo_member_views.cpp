#include "PlumLoft/kivo-members-ui/kivo_member_views.h"

#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/websites_fields.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct MemberViewsStyle {
    double avatarWidth = 114;
    double avatarArea = 76;
    double avatarCircle = 64;
    double crown = 32;
    double crownOffset = -28;
    double dot = 16;
    double dotRing = 4;
    double dotOffset = 24;
    double detailsWidth = 440;
    double detailsScroll = 460;
    double headerCircle = 80;
    double badgeH = 8;
    double badgeV = 4;
    double rowPadding = 16;
    double rowRadius = 12;
    double deviceIcon = 24;
    double deviceIconFrame = 30;
    double badgeDot = 8;
};

const MemberViewsStyle& memberViewsStyle() {
    static const MemberViewsStyle shared;
    return shared;
}

View deviceRow(const KivoMemberDisplay& device, const Kivo& kivo, bool blockingActive,
               const KivoDeviceStatusLookup& deviceValue) {
    Views meta;
    if (const QString platform = kivoDevicePlatformLabel(device.platform, device.isThisDevice); !platform.isEmpty()) {
        meta.push_back(Text(platform));
    }
    if (device.isThisDevice) {
        if (!meta.empty()) {
            meta.push_back(Text(QStringLiteral("\u2022")));
        }
        meta.push_back(Text(QStringLiteral("This computer")));
    }
    Views row{DSIconView(isComputerPlatform(device.platform) ? DSIcon::laptop : DSIcon::phone, memberViewsStyle().deviceIcon)
                  .foregroundColor(DSColor::fgAccent())
                  .frame({.width = memberViewsStyle().deviceIconFrame})
                  .accessibilityHidden(),
              VStack(HorizontalAlignment::leading(), 2,
                     {Text(device.deviceName).font(DSFont::medium14()).foregroundColor(DSColor::fgPrimary()).lineLimit(1),
                      HStack(VerticalAlignment::center(), 4, std::move(meta))
                          .font(DSFont::regular12())
                          .foregroundColor(DSColor::fgSecondary())})
                  // The names take the row's room before the spacer does, so "This computer" keeps to one line.
                  .layoutPriority(1),
              Spacer(8)};
    if (const auto value = deviceValue(device.id)) {
        const bool blocking = blockingActive && isDeviceAtKivoLocation(value, kivo);
        row.push_back(HStack(VerticalAlignment::center(), 4,
                             {View(Circle())
                                  .foregroundColor(blocking ? DSColor::fgWarning() : DSColor::fgQuaternary())
                                  .frame(memberViewsStyle().badgeDot, memberViewsStyle().badgeDot),
                              Text(blocking ? QStringLiteral("Blocking") : QStringLiteral("Not Blocking"))
                                  .font(DSFont::regular12())
                                  .foregroundColor(DSColor::fgSecondary())}));
    }
    return HStack(VerticalAlignment::center(), 12, std::move(row))
        .padding(memberViewsStyle().rowPadding)
        .background(View(RoundedRectangle(memberViewsStyle().rowRadius)).foregroundColor(DSColor::bgSecondary()))
        .accessibilityElement(AccessibilityChildBehavior::Combine)
        .accessibilityIdentifier(QStringLiteral("device-") + device.id);
}

}  // namespace

bool isComputerPlatform(const QString& platform) {
    const QString lower = platform.toLower();
    return lower == QLatin1String("macos") || lower == QLatin1String("windows");
}

QString kivoDevicePlatformLabel(const QString& platform, bool isThisDevice) {
    const QString lower = platform.trimmed().toLower();
    return isThisDevice && lower == QLatin1String("macos") ? QStringLiteral("linux") : lower;
}

View KivoMemberInitials(const QString& initials, double size) {
    return Text(initials)
        .font(size > 64 ? DSFont::semibold22() : DSFont::medium20())
        .foregroundColor(DSColor::fgPrimary())
        .frame(size, size)
        .background(View(Circle()).foregroundColor(DSColor::bgAccentInverse()));
}

View KivoMemberAvatar(const KivoMemberGroup& member, bool isCurrentUser, bool isActive,
                      const std::optional<QString>& positionText) {
    Views layers{KivoMemberInitials(member.initials(), memberViewsStyle().avatarCircle)};
    if (member.isOwner) {
        layers.push_back(DSIconView(DSIcon::customCrown, memberViewsStyle().crown)
                             .offset(memberViewsStyle().crownOffset, memberViewsStyle().crownOffset)
                             .accessibilityHidden());
    }
    layers.push_back(View(Circle())
                         .foregroundColor(isActive ? DSColor::fgWarning() : DSColor::fgTertiary())
                         .frame(memberViewsStyle().dot, memberViewsStyle().dot)
                         .overlay(View(Circle().strokeBorder(DSColor::bgPrimary(), memberViewsStyle().dotRing))
                                      .frame(memberViewsStyle().dot + 2 * memberViewsStyle().dotRing,
                                             memberViewsStyle().dot + 2 * memberViewsStyle().dotRing))
                         .offset(memberViewsStyle().dotOffset, memberViewsStyle().dotOffset)
                         .accessibilityHidden());
    Views lines{ZStack(std::move(layers)).frame(memberViewsStyle().avatarArea, memberViewsStyle().avatarArea),
                Text(member.firstName() + (isCurrentUser ? QStringLiteral(" (You)") : QString()))
                    .font(DSFont::regular16())
                    .foregroundColor(isActive ? DSColor::fgPrimary() : DSColor::fgSecondary())
                    .lineLimit(1)};
    if (positionText) {
        lines.push_back(Text(*positionText).font(DSFont::regular12()).foregroundColor(DSColor::fgSecondary()));
    }
    return VStack(HorizontalAlignment::center(), 4, std::move(lines))
        .frame({.width = memberViewsStyle().avatarWidth})
        .contentShape(Rectangle())
        .accessibilityElement(AccessibilityChildBehavior::Combine)
        .accessibilityValue(member.isOwner ? QStringLiteral("Owner") : QStringLiteral("Member"));
}

View KivoMemberDetailsSheet(const KivoMemberGroup& member, const Kivo& kivo, bool blockingActive,
                            const KivoDeviceStatusLookup& deviceValue, std::function<void()> onClose) {
    const View badge =
        Text(member.isOwner ? QStringLiteral("Owner") : QStringLiteral("Member"))
            .font(DSFont::medium12())
            .foregroundColor(DSColor::fgPrimary())
            .padding(EdgeInsets{memberViewsStyle().badgeV, memberViewsStyle().badgeH, memberViewsStyle().badgeV,
                                memberViewsStyle().badgeH})
            .background(View(Capsule()).foregroundColor(member.isOwner ? DSColor::bgAccent() : DSColor::fgQuaternary()));
    const View header =
        HStack(
            VerticalAlignment::center(), 16,
            {KivoMemberInitials(member.initials(), memberViewsStyle().headerCircle).accessibilityHidden(),
             VStack(HorizontalAlignment::leading(), 4,
                    {HStack(VerticalAlignment::center(), 8,
                            {Text(member.personName).font(DSFont::medium20()).foregroundColor(DSColor::fgPrimary()).lineLimit(1),
                             badge}),
                     Text(deviceCountText(int(member.devices.size())))
                         .font(DSFont::regular14())
                         .foregroundColor(DSColor::fgSecondary())}),
             Spacer(0)})
            .accessibilityElement(AccessibilityChildBehavior::Combine);
    Views devices;
    for (const KivoMemberDisplay& device : member.devices) {
        devices.push_back(deviceRow(device, kivo, blockingActive, deviceValue).id(device.id));
    }
    const View content = VStack(HorizontalAlignment::leading(), 16,
                                {header, View(Rectangle()).foregroundColor(Color::white().opacity(0.07)).frame({.height = 1}),
                                 Text(QStringLiteral("Devices"))
                                     .font(DSFont::medium16())
                                     .foregroundColor(DSColor::fgPrimary())
                                     .accessibilityAddTraits(traits::header),
                                 VStack(HorizontalAlignment::center(), 12, std::move(devices))})
                             .padding(EdgeInsets{8, 24, 24, 24});
    return VStack(HorizontalAlignment::center(), 0,
                  {WebsitesSheetHeader(QStringLiteral("Member Details"), onClose),
                   Make<KivoSheetScroll>(memberViewsStyle().detailsScroll, content), KivoSheetDoneFooter(onClose)})
        .frame({.width = memberViewsStyle().detailsWidth})
        .background(DSColor::bgPrimary().ignoresSafeArea())
        .colorScheme(ColorScheme::Dark);
}

}  // namespace plumloft
