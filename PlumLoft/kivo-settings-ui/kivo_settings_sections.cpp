#include "PlumLoft/kivo-settings-ui/kivo_settings_sections.h"

#include "PlumLoft/kivo-settings-ui/kivo_section_card.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/animation.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct SectionsStyle {
    double spacing = 8;
    double chevron = 11;
    double menuWidth = 170;
    double toggleSeconds = 0.15;
};

const SectionsStyle& sectionsStyle() {
    static const SectionsStyle shared;
    return shared;
}

}  // namespace

View KivoNameSection(Binding<Kivo> kivo) {
    const Binding<QString> name =
        kivo.map<QString>([](const Kivo& k) { return k.name; }, [](Kivo& k, const QString& text) { k.name = text; });
    return KivoSectionCard(
        QStringLiteral("Name"),
        TextField(QStringLiteral("My Kivo"), name).font(DSFont::regular16()).accessibilityLabel(QStringLiteral("Name")));
}

QString kivoBluetoothOffModeTitle(KivoBluetoothOffMode mode) {
    switch (mode) {
    case KivoBluetoothOffMode::keepState:
        break;
    case KivoBluetoothOffMode::alwaysBlock:
        return QStringLiteral("Start blocking");
    case KivoBluetoothOffMode::stopBlocking:
        return QStringLiteral("Stop blocking");
    }
    return QStringLiteral("Continue blocking");
}

KivoBluetoothOffMode kivoBluetoothOffMode(const Kivo& kivo) {
    return kivoBluetoothOffModeFromRawValue(kivo.blockBluetoothOffMode.value_or(QString()))
        .value_or(KivoBluetoothOffMode::keepState);
}

const QString KivoAdvancedSection::kBluetoothOffInfoText = QStringLiteral(
    "Controls what happens to app blocking when Bluetooth is turned off. \"Continue blocking\" keeps the current "
    "blocking state. \"Start blocking\" activates blocking whenever Bluetooth is off. \"Stop blocking\" removes "
    "blocking when Bluetooth is off.");

KivoAdvancedSection::KivoAdvancedSection(Binding<Kivo> kivo, bool isExpanded)
    : kivo_(std::move(kivo)), isExpanded_(this, isExpanded) {}

View KivoAdvancedSection::body() {
    const AppConfig& theme = themeOf(environment());
    const bool expanded = *isExpanded_;
    const auto state = isExpanded_.binding();
    const View header =
        Button(
            HStack(VerticalAlignment::center(), 0,
                   {Text(QStringLiteral("ADVANCED")).font(theme.smallBoldFont).foregroundColor(DSColor::fgTertiary()), Spacer(),
                    DSIconView(DSIcon::arrowRight, sectionsStyle().chevron)
                        .foregroundColor(DSColor::fgTertiary())
                        .rotationEffect(Angle::degrees(expanded ? 90 : 0))})
                .contentShape(Rectangle()),
            [state] { withAnimation(Animation::easeInOut(sectionsStyle().toggleSeconds), [&] { state.set(!state.get()); }); })
            .buttonStyle(buttonstyles::plain())
            .cursor(CursorShape::PointingHand)
            .accessibilityLabel(expanded ? QStringLiteral("Hide advanced settings") : QStringLiteral("Show advanced settings"));
    Views rows{header};
    if (expanded) {
        std::vector<PickerOption<KivoBluetoothOffMode>> options;
        for (const KivoBluetoothOffMode mode : kAllKivoBluetoothOffModes) {
            options.push_back({mode, kivoBluetoothOffModeTitle(mode)});
        }
        const Binding<KivoBluetoothOffMode> mode = kivo_.map<KivoBluetoothOffMode>(
            [](const Kivo& k) { return kivoBluetoothOffMode(k); },
            [](Kivo& k, const KivoBluetoothOffMode& chosen) { k.blockBluetoothOffMode = rawValue(chosen); });
        rows.push_back(HStack(
            VerticalAlignment::center(), 0,
            {Text(QStringLiteral("Bluetooth off")).font(theme.regularMediumFont).foregroundColor(DSColor::fgPrimary()), Spacer(),
             Picker(QStringLiteral("Bluetooth off"), mode, std::move(options))
                 .labelsHidden()
                 .frame({.width = sectionsStyle().menuWidth})
                 .accessibilityLabel(QStringLiteral("Bluetooth off"))}));
        rows.push_back(Text(kBluetoothOffInfoText)
                           .font(theme.regularSmallFont)
                           .foregroundColor(DSColor::fgTertiary())
                           .fixedSize(false, true));
    }
    return KivoSectionBackground(VStack(HorizontalAlignment::leading(), sectionsStyle().spacing, std::move(rows)));
}

}  // namespace plumloft
