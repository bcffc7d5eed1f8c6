#include "PlumLoft/kivo-settings-ui/kivo_warning_cards.h"

#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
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
};

const WarningStyle& warningStyle() {
    static const WarningStyle shared;
    return shared;
}

View message(const QString& title) {
    return Text(title)
        .font(DSFont::regular16())
        .multilineTextAlignment(TextAlignment::Leading)
        .fixedSize(false, true)
        .layoutPriority(1);
}

}  // namespace

View KivoWarningCard(const QString& title, const std::optional<QString>& buttonTitle, std::function<void()> action) {
    Views parts{HStack(VerticalAlignment::top(), warningStyle().rowSpacing,
                       {DSIconView(DSIcon::customWarning, warningStyle().icon)
                            .frame(warningStyle().iconFrame, warningStyle().iconFrame)
                            .padding(edges::horizontal, warningStyle().iconInset),
                        message(title), Spacer(0)})};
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

View KivoBluetoothWarning(KivoBluetoothIssue issue) {
    return KivoWarningCard(kivoBluetoothWarningTitle(issue));
}

}  // namespace plumloft
