#include "PlumLoft/ui-kit/square_chrome.h"

#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct SquareStyleTable {
    double spacing = 12;
    double topHeight = 28;
    double textSpacing = 4;
    double statusMinimumScale = 0.8;
    EdgeInsets padding{18, 16, 18, 16};
    double radius = 16;
    double pillSidePadding = 12;
    double pillHeight = 24;
};

const SquareStyleTable& squareStyle() {
    static const SquareStyleTable s;
    return s;
}

}  // namespace

View SquareChrome(SquareChromeOptions options) {
    const auto& s = squareStyle();
    return VStack(HorizontalAlignment::center(), s.spacing,
                  {options.top.frame({.height = s.topHeight}),
                   VStack(HorizontalAlignment::center(), s.textSpacing,
                          {Text(options.title).font(DSFont::medium16()).foregroundStyle(options.titleColor),
                           Text(options.status)
                               .font(DSFont::regular14())
                               .foregroundStyle(options.statusColor)
                               .lineLimit(1)
                               .minimumScaleFactor(s.statusMinimumScale)})})
        .frame({.maxWidth = kInfinity})
        .padding(s.padding)
        .background(RoundedRectangle(s.radius).fill(options.background))
        .contentShape(RoundedRectangle(s.radius));
}

View SquarePill(const QString& text, const Color& foreground) {
    const auto& s = squareStyle();
    return Text(text)
        .font(DSFont::regular14())
        .foregroundStyle(foreground)
        .padding(EdgeInsets{0, s.pillSidePadding, 0, s.pillSidePadding})
        .frame({.height = s.pillHeight})
        .background(Capsule().fill(DSColor::bgAccent()));
}

}  // namespace plumloft
