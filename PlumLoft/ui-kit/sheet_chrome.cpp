#include "PlumLoft/ui-kit/sheet_chrome.h"

#include <algorithm>

#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct SheetChromeStyle {
    double footerPadding = 24;
    double footerPillHeight = 48;
    Color divider = Color::white(1, 0.07);
};

const SheetChromeStyle& style() {
    static const SheetChromeStyle shared;
    return shared;
}

// The content's height as laid out inside the scroll view.
struct SheetContentHeightKey {
    using Value = double;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, Value next) { value = std::max(value, next); }
};

class SheetScroll final : public Component {
public:
    SheetScroll(double maxHeight, View content) : maxHeight_(maxHeight), content_(std::move(content)) {}

    View body() override {
        const double height = *contentHeight_ ? std::min(maxHeight_, **contentHeight_) : maxHeight_;
        const View measured = content_.background(GeometryReader([](const GeometryProxy& proxy) {
            return View(Color::clear()).preference<SheetContentHeightKey>(proxy.size.height());
        }));
        return ScrollView(measured)
            .frame({.height = height})
            .onPreferenceChange<SheetContentHeightKey>([this](const double& measuredHeight) {
                // A zero height is a layout that has not happened yet, not an empty sheet.
                if (measuredHeight > 0 && measuredHeight != contentHeight_->value_or(-1)) {
                    contentHeight_.set(measuredHeight);
                }
            });
    }

private:
    double maxHeight_;
    View content_;
    State<std::optional<double>> contentHeight_{this};
};

}  // namespace

View KivoSheetScroll(double maxHeight, View content) {
    return Make<SheetScroll>(maxHeight, std::move(content));
}

View KivoSheetDoneFooter(std::function<void()> action) {
    const SheetChromeStyle& s = style();
    return VStack(HorizontalAlignment::center(), 0,
                  {View(s.divider).frame({.height = 1, .maxWidth = kInfinity}),
                   Button(Text(QStringLiteral("Done")).frame({.maxWidth = kInfinity}), std::move(action))
                       .buttonStyle(PLPillButtonStyle(PLPillKind::primary, s.footerPillHeight))
                       .keyboardShortcut(KeyboardShortcut::defaultAction())
                       .cursor(CursorShape::PointingHand)
                       .padding(s.footerPadding)});
}

}  // namespace plumloft
