#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"

#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "viewkit/accessibility.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ContentHeightKey {
    using Value = double;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, Value next) { value = std::max(value, next); }
};

const Color& dividerColor() {
    static const Color color = Color::white(1, 0.07);
    return color;
}

}  // namespace

View kivoCloseIcon(double size, double box) {
    return Image(dsicon::imageName(DSIcon::close))
        .renderingMode(Image::RenderingMode::Template)
        .resizable()
        .scaledToFit()
        .frame(size, size)
        .foregroundColor(DSColor::fgSecondary())
        .frame(box, box)
        .contentShape(Rectangle());
}

View KivoSheetFrame(double width, Views content) {
    return VStack(HorizontalAlignment::leading(), 16, std::move(content))
        .padding(24)
        .frame({.width = width})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea())
        .preferredColorScheme(ColorScheme::Dark);
}

View KivoSheetHeader(const QString& title, std::function<void()> onClose, View leading) {
    const View close = Button(kivoCloseIcon(16, 32), std::move(onClose))
                           .buttonStyle(buttonstyles::plain())
                           .cursor(CursorShape::PointingHand)
                           .keyboardShortcut(KeyboardShortcut::cancelAction())
                           .accessibilityLabel(QStringLiteral("Close"));
    return ZStack(
               {Text(title).font(DSFont::medium16()).foregroundColor(DSColor::fgPrimary()).accessibilityAddTraits(traits::header),
                HStack(VerticalAlignment::center(), std::nullopt, {std::move(leading), Spacer(), close})})
        .frame({.height = 52})
        .padding(edges::horizontal, 12);
}

KivoSheetScroll::KivoSheetScroll(double maxHeight, View content) : maxHeight_(maxHeight), content_(std::move(content)) {}

double KivoSheetScroll::heightFor(double maxHeight, std::optional<double> contentHeight) {
    return contentHeight ? std::min(maxHeight, *contentHeight) : maxHeight;
}

View KivoSheetScroll::body() {
    const View measured = content_.background(GeometryReader(
        [](const GeometryProxy& proxy) { return View(Color::clear()).preference<ContentHeightKey>(proxy.size.height()); }));
    return ScrollView(measured, scrollaxes::vertical, true)
        .onPreferenceChange<ContentHeightKey>([height = contentHeight_.binding()](const double& value) {
            // A collapsed measurement says nothing about the content.
            if (value > 0) {
                height.set(value);
            }
        })
        .frame({.height = heightFor(maxHeight_, contentHeight_.get())});
}

View KivoSheetDoneFooter(std::function<void()> action) {
    return VStack(HorizontalAlignment::center(), 0,
                  {dividerColor().frame({.height = 1, .maxWidth = kInfinity}),
                   Button(fullWidthButtonLabel(QStringLiteral("Done")), std::move(action))
                       .buttonStyle(PLPillButtonStyle(PLPillKind::primary, 48))
                       .keyboardShortcut(KeyboardShortcut::defaultAction())
                       .cursor(CursorShape::PointingHand)
                       .padding(24)});
}

View KivoSheetDoneRow(std::function<void()> action) {
    return HStack(VerticalAlignment::center(), std::nullopt,
                  {Spacer(), Button(Text(QStringLiteral("Done")), std::move(action))
                                 .buttonStyle(PLPillButtonStyle(PLPillKind::primary, 36))
                                 .keyboardShortcut(KeyboardShortcut::defaultAction())
                                 .cursor(CursorShape::PointingHand)});
}

View KivoSheetPill(const QString& title, std::shared_ptr<const ButtonStyle> style, std::function<void()> action) {
    return Button(fullWidthButtonLabel(title), std::move(action)).buttonStyle(std::move(style)).cursor(CursorShape::PointingHand);
}

std::shared_ptr<const ButtonStyle> KivoDestructivePillStyle(double height) {
    return PLPillButtonStyle(DSColor::fgPrimary(), DSColor::bgNegative(), height);
}

}  // namespace plumloft
