#include "PlumLoft/kivo-settings-ui/kivo_zone_radar_card.h"

#include <cmath>

#include "PlumLoft/kivo-kit-ui/kivo_kit_rules.h"
#include "PlumLoft/kivo-settings-ui/flat_slider.h"
#include "PlumLoft/kivo-settings-ui/kivo_radar_view.h"
#include "PlumLoft/kivo-settings-ui/kivo_section_card.h"
#include "PlumLoft/kivo-settings-ui/kivo_settings_engine.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/dual_option_selector_view.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ZoneCardStyle {
    double spacing = 12;
    double positionSpacing = 8;
    double selectorWidth = 250;
    double selectorHeight = 35;
    double presetSpacing = 8;
    double presetPadding = 8;
    double presetRadius = 8;
    double presetTolerance = 0.05;
    FlatSliderScale radius{0.5, 30.0, 0.1};
};

const ZoneCardStyle& zoneCardStyle() {
    static const ZoneCardStyle shared;
    return shared;
}

}  // namespace

QString kivoZoneExplanation(const Kivo& kivo) {
    if (!kivo.isOutsideMode()) {
        return QStringLiteral("Inside, distractions are blocked. Outside, any existing app rules apply.");
    }
    if (kivo.awayScopeRaw == QLatin1String("nearby")) {
        return QStringLiteral(
            "Inside, you scroll freely. Nearby, distractions are blocked. Away from home, any existing app rules apply.");
    }
    return QStringLiteral("Inside, you scroll freely. Outside, distractions are blocked.");
}

bool isRangePresetSelected(double radiusMeters, RangePreset preset) {
    return std::abs(radiusMeters - meters(preset)) < zoneCardStyle().presetTolerance;
}

QString kivoRadiusAccessibilityValue(double radiusMeters) {
    return QString::asprintf("%.1f meters", radiusMeters);
}

KivoZoneRadarCard::KivoZoneRadarCard(std::shared_ptr<KivoSettingsEngine> engine, Binding<Kivo> kivo,
                                     std::optional<double> distance, bool isBlocking, bool inRange)
    : engine_(this, std::move(engine)), kivo_(std::move(kivo)), distance_(distance), isBlocking_(isBlocking), inRange_(inRange) {}

View KivoZoneRadarCard::positionLine(const Kivo& kivo) const {
    const AppConfig& theme = themeOf(environment());
    const auto text = [&theme](const QString& line) {
        return Text(line).font(DSFont::regular16()).foregroundColor(*theme.grayColor);
    };
    View line;
    if (engine_->isUpdatingPosition(kivo.id)) {
        line = HStack(VerticalAlignment::center(), zoneCardStyle().positionSpacing,
                      {ProgressView().progressViewStyle(ProgressViewStyle::Circular).controlSize(ControlSize::Small),
                       text(QStringLiteral("Updating position..."))});
    } else if (const auto position = engine_->positionText(kivo)) {
        line = text(*position);
    } else {
        return EmptyView();
    }
    return line.frame({.maxWidth = kInfinity});
}

View KivoZoneRadarCard::presetRow(const Kivo& kivo) const {
    const AppConfig& theme = themeOf(environment());
    Views buttons;
    for (const RangePreset preset : kAllRangePresets) {
        const bool selected = isRangePresetSelected(kivo.radiusMeters, preset);
        const QString title = displayName(preset);
        const Binding<Kivo> record = kivo_;
        buttons.push_back(
            Button(Text(title)
                       .font(DSFont::medium14())
                       .foregroundColor(selected ? *theme.mainThemeDarkForegroundColor : *theme.grayColor)
                       .padding(edges::vertical, zoneCardStyle().presetPadding)
                       .frame({.maxWidth = kInfinity})
                       .background(View(RoundedRectangle(zoneCardStyle().presetRadius))
                                       .foregroundColor(selected ? *theme.darkGrayColor : *theme.lightBackgroundColor))
                       .contentShape(RoundedRectangle(zoneCardStyle().presetRadius)),
                   [record, preset] {
                       Kivo edited = record.get();
                       edited.radiusMeters = meters(preset);
                       record.set(edited);
                   })
                .buttonStyle(buttonstyles::plain())
                .cursor(CursorShape::PointingHand)
                .frame({.maxWidth = kInfinity})
                .accessibilityLabel(title)
                .accessibilityHint(QStringLiteral("Sets the Kivo radius to this preset"))
                .accessibilityAddTraits(selected ? traits::selected : traits::none));
    }
    return HStack(VerticalAlignment::center(), zoneCardStyle().presetSpacing, std::move(buttons));
}

View KivoZoneRadarCard::body() {
    const AppConfig& theme = themeOf(environment());
    const Kivo kivo = kivo_.get();
    const Font selectorFont = DSFont::medium14();
    const auto selector = [&](const QString& left, const QString& right, Binding<bool> isRight) {
        return DualOptionSelectorView(left, right, std::move(isRight), zoneCardStyle().selectorWidth,
                                      zoneCardStyle().selectorHeight, selectorFont)
            .frame({.maxWidth = kInfinity});
    };

    Views rows{Make<KivoRadarView>(kivo, distance_, isBlocking_, inRange_), positionLine(kivo),
               selector(zoneTitle(KivoMacMode::inside), zoneTitle(KivoMacMode::outside),
                        kivo_.map<bool>([](const Kivo& k) { return k.isOutsideMode(); },
                                        [](Kivo& k, const bool& outside) {
                                            k.modeRaw = rawValue(outside ? KivoMacMode::outside : KivoMacMode::inside);
                                        }))};
    if (kivo.isOutsideMode()) {
        rows.push_back(selector(QStringLiteral("Everywhere"), QStringLiteral("Home"),
                                kivo_.map<bool>([](const Kivo& k) { return k.awayScopeRaw == QLatin1String("nearby"); },
                                                [](Kivo& k, const bool& nearby) {
                                                    k.awayScopeRaw = rawValue(nearby ? KivoMacAwayScope::nearby
                                                                                     : KivoMacAwayScope::everywhere);
                                                })));
    }
    rows.push_back(Text(kivoZoneExplanation(kivo))
                       .font(DSFont::regular14())
                       .foregroundColor(*theme.grayColor)
                       .fixedSize(false, true)
                       .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()}));
    rows.push_back(View(Rectangle()).foregroundColor(*theme.darkGrayColor).frame({.height = 1, .maxWidth = kInfinity}));
    rows.push_back(presetRow(kivo));
    rows.push_back(Make<FlatSlider>(kivo_.map<double>([](const Kivo& k) { return k.radiusMeters; },
                                                      [](Kivo& k, const double& radius) { k.radiusMeters = radius; }),
                                    zoneCardStyle().radius)
                       .accessibilityLabel(QStringLiteral("Kivo radius"))
                       .accessibilityValue(kivoRadiusAccessibilityValue(kivo.radiusMeters)));
    // The older pages that place the card are dark; its theme colours are made for that.
    return KivoSectionCard(QStringLiteral("Zone"),
                           VStack(HorizontalAlignment::center(), zoneCardStyle().spacing, std::move(rows)))
        .colorScheme(ColorScheme::Dark);
}

}  // namespace plumloft
