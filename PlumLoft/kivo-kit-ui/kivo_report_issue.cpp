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

const ReportStyle& reportStyle() {
    static const ReportStyle shared;
    return shared;
}

}  // namespace

View KivoReportIssueCard(std::function<void()> onTap) {
    const View label =
        HStack(VerticalAlignment::center(), reportStyle().spacing,
               {DSIconView(DSIcon::exclamationmarkBubble, reportStyle().icon).foregroundColor(DSColor::fgSecondary()),
                Text(QStringLiteral("Report an issue with kivo")).font(DSFont::regular16()).foregroundColor(DSColor::fgPrimary()),
                Spacer(), DSIconView(DSIcon::customRightArrow, reportStyle().icon).foregroundColor(DSColor::fgTertiary())})
            .padding(reportStyle().padding)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
            .background(View(RoundedRectangle(reportStyle().radius)).foregroundColor(DSColor::bgSecondary()))
            .contentShape(RoundedRectangle(reportStyle().radius));
    return Button(label, std::move(onTap)).buttonStyle(buttonstyles::plain()).cursor(CursorShape::PointingHand);
}

KivoReportIssueSheet::KivoReportIssueSheet(std::function<View()> makeReportFlow, std::function<void()> onClose)
    : makeReportFlow_(std::move(makeReportFlow)), onClose_(std::move(onClose)) {}

View KivoReportIssueSheet::body() {
    if (!flow_->has_value()) {
        *flow_ = makeReportFlow_ ? makeReportFlow_() : EmptyView();
    }
    const View close = Button(kivoCloseIcon(reportStyle().closeIcon, reportStyle().closeBox), onClose_)
                           .buttonStyle(buttonstyles::plain())
                           .cursor(CursorShape::PointingHand)
                           .keyboardShortcut(KeyboardShortcut::cancelAction())
                           .accessibilityLabel(QStringLiteral("Close"));
    return VStack(HorizontalAlignment::center(), 0,
                  {HStack(VerticalAlignment::center(), std::nullopt, {Spacer(), close})
                       .padding(EdgeInsets{reportStyle().closeInset, reportStyle().closeInset, 0, reportStyle().closeInset}),
                   **flow_})
        .frame(reportStyle().sheetSide, reportStyle().sheetSide)
        .background(View(DSColor::bgPrimary()).ignoresSafeArea())
        .preferredColorScheme(ColorScheme::Dark);
}

}  // namespace plumloft
