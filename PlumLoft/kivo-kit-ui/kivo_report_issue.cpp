#include "PlumLoft/kivo-kit-ui/kivo_report_issue.h"

#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/accessibility.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ReportStyle {
    double spacing = 12;
    double padding = 16;
    double radius = 16;
    double icon = 24;
    double sheetSide = 640;
    double closeInset = 12;
    double closeIcon = 14;
    double closeBox = 30;
};

const ReportStyle& style() {
    static const ReportStyle shared;
    return shared;
}

}  // namespace

View KivoReportIssueCard(std::function<void()> onTap) {
    const View label =
        HStack(VerticalAlignment::center(), style().spacing,
               {DSIconView(DSIcon::exclamationmarkBubble, style().icon).foregroundColor(DSColor::fgSecondary()),
                Text(QStringLiteral("Report an issue with kivo")).font(DSFont::regular16()).foregroundColor(DSColor::fgPrimary()),
                Spacer(), DSIconView(DSIcon::customRightArrow, style().icon).foregroundColor(DSColor::fgTertiary())})
            .padding(style().padding)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
            .background(View(RoundedRectangle(style().radius)).foregroundColor(DSColor::bgSecondary()))
            .contentShape(RoundedRectangle(style().radius));
    return Button(label, std::move(onTap)).buttonStyle(buttonstyles::plain()).cursor(CursorShape::PointingHand);
}

KivoReportIssueSheet::KivoReportIssueSheet(std::function<View()> makeReportFlow, std::function<void()> onClose)
    : makeReportFlow_(std::move(makeReportFlow)), onClose_(std::move(onClose)) {}

View KivoReportIssueSheet::body() {
    if (!flow_->has_value()) {
        *flow_ = makeReportFlow_ ? makeReportFlow_() : EmptyView();
    }
    const View close = Button(kivoCloseIcon(style().closeIcon, style().closeBox), onClose_)
                           .buttonStyle(buttonstyles::plain())
                           .cursor(CursorShape::PointingHand)
                           .keyboardShortcut(KeyboardShortcut::cancelAction())
                           .accessibilityLabel(QStringLiteral("Close"));
    return VStack(HorizontalAlignment::center(), 0,
                  {HStack(VerticalAlignment::center(), std::nullopt, {Spacer(), close})
                       .padding(EdgeInsets{style().closeInset, style().closeInset, 0, style().closeInset}),
                   **flow_})
        .frame(style().sheetSide, style().sheetSide)
        .background(View(DSColor::bgPrimary()).ignoresSafeArea())
        .preferredColorScheme(ColorScheme::Dark);
}

}  // namespace plumloft
