#include "PlumLoft/group-editor/limit_sheet_parts.h"

#include <QPainterPath>
#include <algorithm>

#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/websites_fields.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

// A rectangle with its two top corners rounded by `radius` and square bottom corners: the summary band's top
// follows the card it sits in while its bottom meets the rows squarely.
Shape unevenRoundedCorners(double radius) {
    return Path([radius](const QRectF& rect) {
        const double r = std::min({radius, rect.width() / 2, rect.height()});
        QPainterPath path(rect.bottomLeft());
        path.lineTo(rect.left(), rect.top() + r);
        path.arcTo(QRectF(rect.left(), rect.top(), 2 * r, 2 * r), 180, -90);
        path.lineTo(rect.right() - r, rect.top());
        path.arcTo(QRectF(rect.right() - 2 * r, rect.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(rect.bottomRight());
        path.closeSubpath();
        return path;
    });
}

}  // namespace

View limitSheet(LimitSheetLayout layout, std::function<void()> onClose) {
    constexpr double kCardRadius = 16;
    const View band = VStack(HorizontalAlignment::center(), layout.bandSpacing, std::move(layout.band))
                          .padding(edges::vertical, 20)
                          .frame({.maxWidth = kInfinity, .minHeight = layout.bandMinHeight})
                          .background(View(unevenRoundedCorners(kCardRadius)).foregroundColor(DSColor::bgTertiary()));
    const View card = VStack(HorizontalAlignment::center(), 0, {band, std::move(layout.rows)})
                          .background(View(RoundedRectangle(kCardRadius)).foregroundColor(DSColor::bgSecondary()));
    return VStack(HorizontalAlignment::center(), 0,
                  {WebsitesSheetHeader(layout.title, std::move(onClose)),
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
