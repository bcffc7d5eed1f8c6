#include "PlumLoft/kivo-kit-ui/kivo_kit_gallery.h"

#include "PlumLoft/kivo-kit-ui/kivo_menu_button.h"
#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

View kivoSheetChromeSample() {
    return KivoSheetFrame(
        400, {KivoSheetHeader(QStringLiteral("Members"), [] {}),
              Make<KivoSheetScroll>(200, VStack(HorizontalAlignment::leading(), 8,
                                                {Text(QStringLiteral("Ann")).foregroundColor(DSColor::fgPrimary()),
                                                 Text(QStringLiteral("Bo")).foregroundColor(DSColor::fgSecondary())})),
              HStack(16, {KivoSheetPill(QStringLiteral("Cancel"), PLPillButtonStyle(PLPillKind::secondary, 48), [] {}),
                          KivoSheetPill(QStringLiteral("Yes, leave"), KivoDestructivePillStyle(48), [] {})}),
              KivoSheetPill(QStringLiteral("Remove"), KivoDestructivePillStyle(36), [] {}), KivoSheetDoneRow([] {}),
              KivoSheetDoneFooter([] {})});
}

View kivoMenuButtonsSample() {
    const auto none = [] { return std::vector<KivoMenuItem>{}; };
    return HStack(16, {KivoMenuButton(KivoMenuButtonStyle::circle, QStringLiteral("circle"), none),
                       KivoMenuButton(KivoMenuButtonStyle::ghost, QStringLiteral("ghost"), none), kivoCloseIcon(14, 30)})
        .padding(16)
        .background(DSColor::bgPrimary());
}

std::vector<GalleryEntry> kivoKitGalleryEntries() {
    return {{QStringLiteral("Kivo kit: sheet chrome"), [] { return kivoSheetChromeSample(); }},
            {QStringLiteral("Kivo kit: menu buttons"), [] {
                 return kivoMenuButtonsSample()
                     .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                     .preferredColorScheme(ColorScheme::Dark);
             }}};
}

}  // namespace plumloft
