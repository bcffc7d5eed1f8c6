#pragma once

#include <memory>

#include "PlumLoft/browser/browser_connection_status.h"
#include "viewkit/component.h"

namespace plumloft {

// A page's content with, while the browsers cannot reach PlumLoft, "Websites are not being paused" and why on a
// warning card above it (inset by `padding`, `spacing` from the content). Just the content otherwise.
struct BrowserConnectionBannerStyle {
    double padding = 14;
    double cornerRadius = 12;
    double iconSize = 18;
    double spacing = 10;
    double lineSpacing = 4;
    double titleSize = 14;
    double textSize = 13;
};

class BrowserConnectionBanner final : public viewkit::Component {
public:
    using Style = BrowserConnectionBannerStyle;

    BrowserConnectionBanner(std::shared_ptr<BrowserConnectionStatus> status, viewkit::View content, viewkit::EdgeInsets padding,
                            double spacing, const Style& style = Style());
    viewkit::View body() override;

    static constexpr char kTitle[] = "Websites are not being paused";

private:
    viewkit::View card(const QString& problem) const;

    viewkit::ObservedObject<BrowserConnectionStatus> status_;
    viewkit::View content_;
    viewkit::EdgeInsets padding_;
    double spacing_;
    Style style_;
};

}  // namespace plumloft
