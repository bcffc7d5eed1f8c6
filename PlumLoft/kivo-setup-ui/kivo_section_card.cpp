#include "PlumLoft/kivo-setup-ui/kivo_section_card.h"

#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct SectionCardStyle {
    double spacing = 8;
    double padding = 12;
    double radius = 10;
    double lockedOpacity = 0.4;
};

const SectionCardStyle& sectionCardStyle() {
    static const SectionCardStyle shared;
    return shared;
}

}  // namespace

View KivoSectionCard(const QString& title, View content) {
    return KivoSectionBackground(
        VStack(HorizontalAlignment::leading(), sectionCardStyle().spacing,
               {PLCaps(title, DSColor::fgTertiary()).accessibilityAddTraits(traits::header), std::move(content)}));
}

View KivoSectionBackground(View content) {
    return std::move(content)
        .padding(sectionCardStyle().padding)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(View(RoundedRectangle(sectionCardStyle().radius)).foregroundColor(DSColor::bgSecondary()));
}

View KivoLockDimmed(View section, bool isLocked) {
    return std::move(section)
        .opacity(isLocked ? sectionCardStyle().lockedOpacity : 1.0)
        .disabled(isLocked)
        .allowsHitTesting(!isLocked);
}

}  // namespace plumloft
