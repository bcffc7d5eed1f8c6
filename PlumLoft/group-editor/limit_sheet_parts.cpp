#include "PlumLoft/group-editor/limit_sheet_parts.h"

#include "PlumLoft/group-editor/editor_kit.h"
#include "PlumLoft/ui-kit/design_tokens.h"

namespace plumloft {

using namespace viewkit;

View limitSheet(LimitSheetLayout layout, std::function<void()> onClose) {
    constexpr double kCardRadius = 16;
    const View band = VStack(HorizontalAlignment::center(), layout.bandSpacing, std::move(layout.band))
                          .padding(edges::vertical, 20)
                          .frame({.maxWidth = kInfinity, .minHeight = layout.bandMinHeight})
                          .background(View(editorkit::unevenRoundedCorners(kCardRadius)).foregroundColor(DSColor::bgTertiary()));
    const View card = VStack(HorizontalAlignment::center(), 0, {band, std::move(layout.rows)})
                          .background(View(RoundedRectangle(kCardRadius)).foregroundColor(DSColor::bgSecondary()));
    return VStack(HorizontalAlignment::center(), 0,
                  {editorkit::sheetHeader(layout.title, std::move(onClose)),
                   ScrollView(VStack(HorizontalAlignment::center(), 16,
                                     {Text(layout.intro)
                                          .font(DSFont::regular16())
                                          .foregroundColor(DSColor::fgSecondary())
                                          .multilineTextAlignment(TextAlignment::Center)
                                          .fixedSize(false, true)
                                          .padding(edges::horizontal, 8),
                                      card})
                                  .padding(EdgeInsets{0, 16, 24, 16}))})
        .frame(layout.width, layout.height)
        .background(DSColor::bgPrimary().ignoresSafeArea())
        .colorScheme(ColorScheme::Dark);
}

}  // namespace plumloft
