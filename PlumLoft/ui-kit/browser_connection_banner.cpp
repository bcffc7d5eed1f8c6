#include "PlumLoft/ui-kit/browser_connection_banner.h"

#include "PlumLoft/browser/browser_connection_status.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

BrowserConnectionBanner::BrowserConnectionBanner(std::shared_ptr<BrowserConnectionStatus> status, View content,
                                                 EdgeInsets padding, double spacing, const Style& style)
    : status_(this, std::move(status)), content_(std::move(content)), padding_(padding), spacing_(spacing), style_(style) {}

View BrowserConnectionBanner::body() {
    if (!status_.get() || !status_->problem->has_value()) {
        return content_;
    }
    return VStack(HorizontalAlignment::leading(), spacing_, {card(**status_->problem).padding(padding_), content_});
}

View BrowserConnectionBanner::card(const QString& problem) const {
    const Style& style = style_;
    return HStack(VerticalAlignment::top(), style.spacing,
                  {Image(dsicon::imageName(DSIcon::exclamationmarkTriangle))
                       .resizable()
                       .renderingMode(Image::RenderingMode::Template)
                       .frame(style.iconSize, style.iconSize)
                       .foregroundColor(DSColor::fgWarning()),
                   VStack(HorizontalAlignment::leading(), style.lineSpacing,
                          {Text(QString::fromLatin1(kTitle))
                               .font(designFont(style.titleSize, Font::Weight::Medium))
                               .foregroundColor(DSColor::fgPrimary()),
                           Text(problem)
                               .font(designFont(style.textSize, Font::Weight::Regular))
                               .foregroundColor(DSColor::fgSecondary())
                               .fixedSize(false, true)})
                       .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})})
        .padding(style.padding)
        .background(View(RoundedRectangle(style.cornerRadius, RoundedCornerStyle::Continuous).fill(DSColor::bgWarning())))
        .accessibilityElement(AccessibilityChildBehavior::Combine)
        .accessibilityIdentifier(QStringLiteral("browserConnectionBanner"));
}

}  // namespace plumloft
