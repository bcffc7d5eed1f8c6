#include "PlumLoft/kivo-settings-ui/kivo_warning_cards.h"

#include "PlumLoft/kivo-kit-ui/kivo_kit_rules.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "platform/foundation/notification_center.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct WarningStyle {
    double spacing = 24;
    double rowSpacing = 12;
    double padding = 16;
    double radius = 16;
    double icon = 20;
    double iconFrame = 24;
    double iconInset = 4;
    double buttonOuter = 46;
    double buttonV = 16;
    double buttonH = 24;
    double capsuleOpacity = 0.4;
    double chevronHeight = 24;
    double detailSpacing = 6;
};

const WarningStyle& warningStyle() {
    static const WarningStyle shared;
    return shared;
}

View message(const QString& title, const Font& font = DSFont::regular16()) {
    return Text(title).font(font).multilineTextAlignment(TextAlignment::Leading).fixedSize(false, true).layoutPriority(1);
}

// `detail`, when given, is a smaller line under the title.
View warningCard(const QString& title, const std::optional<QString>& detail, const std::optional<QString>& buttonTitle,
                 std::function<void()> action) {
    View text = message(title);
    if (detail) {
        text = VStack(HorizontalAlignment::leading(), warningStyle().detailSpacing,
                      {message(title), message(*detail, DSFont::regular14())})
                   .layoutPriority(1);
    }
    Views parts{HStack(VerticalAlignment::top(), warningStyle().rowSpacing,
                       {DSIconView(DSIcon::customWarning, warningStyle().icon)
                            .frame(warningStyle().iconFrame, warningStyle().iconFrame)
                            .padding(edges::horizontal, warningStyle().iconInset),
                        text, Spacer(0)})};
    if (buttonTitle) {
        parts.push_back(
            Button(Text(*buttonTitle)
                       .font(DSFont::medium16())
                       .padding(EdgeInsets{warningStyle().buttonV, warningStyle().buttonH, warningStyle().buttonV,
                                           warningStyle().buttonH})
                       .background(View(Capsule()).foregroundColor(DSColor::fgWarning().opacity(warningStyle().capsuleOpacity)))
                       .contentShape(Capsule()),
                   std::move(action))
                .buttonStyle(buttonstyles::plain())
                .cursor(CursorShape::PointingHand)
                .padding(edges::horizontal, warningStyle().buttonOuter));
    }
    return VStack(HorizontalAlignment::leading(), warningStyle().spacing, std::move(parts))
        .foregroundColor(DSColor::fgWarning())
        .padding(warningStyle().padding)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(View(RoundedRectangle(warningStyle().radius)).foregroundColor(DSColor::bgWarning()));
}

}  // namespace

View KivoWarningCard(const QString& title, const std::optional<QString>& buttonTitle, std::function<void()> action) {
    return warningCard(title, std::nullopt, buttonTitle, std::move(action));
}

View KivoWarningNote(const QString& title, std::function<void()> onTap) {
    Views parts{DSIconView(DSIcon::customWarning, warningStyle().iconFrame), message(title), Spacer()};
    if (onTap) {
        parts.push_back(View(Image::system(QStringLiteral("chevron.right")))
                            .font(DSFont::semibold14())
                            .frame({.height = warningStyle().chevronHeight})
                            .accessibilityHidden());
    }
    View note = HStack(VerticalAlignment::top(), warningStyle().rowSpacing, std::move(parts))
                    .foregroundColor(DSColor::fgWarning())
                    .padding(warningStyle().padding)
                    .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                    .background(View(RoundedRectangle(warningStyle().radius)).foregroundColor(DSColor::bgSecondary()))
                    .contentShape(RoundedRectangle(warningStyle().radius))
                    .accessibilityElement(AccessibilityChildBehavior::Combine);
    if (!onTap) {
        return note;
    }
    return Button(std::move(note), std::move(onTap)).buttonStyle(buttonstyles::plain()).cursor(CursorShape::PointingHand);
}

QString kivoBluetoothWarningTitle(KivoBluetoothIssue issue) {
    return issue == KivoBluetoothIssue::off ? QStringLiteral("Kivo cannot detect your location while Bluetooth is disabled.")
                                            : QStringLiteral("Kivo cannot detect your location without Bluetooth access.");
}

KivoBluetoothIssue kivoBluetoothIssueNow(const KivoBluetoothHelp& help) {
    return help.currentIssue ? help.currentIssue() : KivoBluetoothIssue::off;
}

KivoBluetoothWarning::KivoBluetoothWarning(KivoBluetoothIssue issue, KivoBluetoothHelp help)
    : help_(std::move(help)), issue_(this, issue) {}

View KivoBluetoothWarning::body() {
    const KivoBluetoothIssue issue = *issue_;
    const KivoBluetoothWarningAction way = kivoBluetoothWarningAction(issue);
    std::optional<QString> buttonTitle;
    std::function<void()> action;
    switch (way.kind) {
    case KivoBluetoothWarningAction::Kind::requestAccess:
        if (help_.startScanning) {
            buttonTitle = QStringLiteral("Allow Bluetooth");
            action = [start = help_.startScanning] { start(true); };
        }
        break;
    case KivoBluetoothWarningAction::Kind::openPrivacySettings:
        // Linux desktops keep no per-program Bluetooth permission to open.
        break;
    case KivoBluetoothWarningAction::Kind::openBluetoothSettings:
        if (auto open = help_.bluetoothSettings ? help_.bluetoothSettings() : std::function<void()>()) {
            buttonTitle = way.buttonTitle;
            action = std::move(open);
        }
        break;
    }
    std::optional<QString> detail;
    if (!buttonTitle && way.kind == KivoBluetoothWarningAction::Kind::openBluetoothSettings) {
        detail = QString::fromUtf8(kNoBluetoothSettingsText);
    }
    return warningCard(kivoBluetoothWarningTitle(issue), detail, buttonTitle, std::move(action))
        .accessibilityIdentifier(QStringLiteral("kivoBluetoothWarning"))
        .onReceive(NotificationPublisher::named(QString::fromLatin1(kApplicationBecameActiveNotification)),
                   [this](const Notification&) { refresh(); });
}

void KivoBluetoothWarning::refresh() {
    if (!help_.currentIssue) {
        return;
    }
    issue_ = help_.currentIssue();
    if (*issue_ == KivoBluetoothIssue::off && help_.startScanning) {
        help_.startScanning(false);
    }
}

}  // namespace plumloft
