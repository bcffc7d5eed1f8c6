#include "PlumLoft/websites-home/websites_kit.h"

#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "platform/foundation/published.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct PillColors {
    Color fill;
    Color text;
};

PillColors colorsOf(PillKind kind) {
    switch (kind) {
    case PillKind::primary:
        return {DSColor::bgAccent(), DSColor::fgPrimary()};
    case PillKind::secondary:
        return {DSColor::bgSecondary(), DSColor::fgPrimary()};
    case PillKind::secondaryAccent:
        return {DSColor::bgSecondary(), DSColor::fgAccent()};
    case PillKind::destructive:
        break;
    }
    return {DSColor::bgNegative(), DSColor::fgPrimary()};
}

std::shared_ptr<ObservableObject> unowned(ObservableObject* object) {
    return std::shared_ptr<ObservableObject>(std::shared_ptr<void>(), object);
}

class ObservingComponent final : public Component {
public:
    ObservingComponent(ObservableObject* first, ObservableObject* second, ObservableObject* third, std::function<View()> content)
        : first_(this, unowned(first)),
          second_(this, unowned(second)),
          third_(this, unowned(third)),
          content_(std::move(content)) {}
    View body() override { return content_(); }

private:
    ObservedObject<ObservableObject> first_;
    ObservedObject<ObservableObject> second_;
    ObservedObject<ObservableObject> third_;
    std::function<View()> content_;
};

}  // namespace

View Observing(ObservableObject* first, ObservableObject* second, ObservableObject* third, std::function<View()> content) {
    return Make<ObservingComponent>(first, second, third, std::move(content));
}

View pillButton(const QString& title, PillKind kind, double height, std::function<void()> action, bool fullWidth) {
    const PillColors colors = colorsOf(kind);
    View text = Text(title).font(DSFont::semibold16()).foregroundColor(colors.text).lineLimit(1);
    View label = (fullWidth ? text.frame({.maxWidth = kInfinity}) : text.fixedSize().padding(edges::horizontal, 20))
                     .frame({.height = height})
                     .background(View(Capsule()).foregroundColor(colors.fill))
                     .contentShape(Capsule());
    return Button(label, std::move(action)).buttonStyle(buttonstyles::plain()).cursor(CursorShape::PointingHand);
}

View pageTitle(const QString& title, View trailing) {
    return HStack(VerticalAlignment::center(), 12,
                  {Text(title)
                       .font(DSFont::semibold24())
                       .foregroundColor(DSColor::fgPrimary())
                       .accessibilityAddTraits(traits::header),
                   Spacer(), std::move(trailing)})
        .padding(edges::bottom, 8);
}

View sheetHeader(const QString& title, std::function<void()> onClose) {
    const View close = PLCircleIconButton(DSIcon::close, QStringLiteral("Close"), 32, std::move(onClose))
                           .keyboardShortcut(KeyboardShortcut::cancelAction());
    return HStack(VerticalAlignment::center(), 8,
                  // The title takes its room before the spacer shares what is left.
                  {Text(title)
                       .font(DSFont::medium20())
                       .foregroundColor(DSColor::fgPrimary())
                       .layoutPriority(1)
                       .accessibilityAddTraits(traits::header),
                   Spacer(), close})
        .padding(EdgeInsets{14, 20, 14, 20});
}

View designIcon(const QString& assetName, double size, const Color& tint) {
    return View(Image(QString::fromLatin1(kDesignAssetFolder) + assetName)
                    .resizable()
                    .renderingMode(Image::RenderingMode::Template))
        .scaledToFit()
        .frame(size, size)
        .foregroundColor(tint);
}

View squareChrome(const Color& background, const QString& title, const Color& titleColor, const QString& status,
                  const Color& statusColor, View top) {
    return VStack(
               HorizontalAlignment::center(), 12,
               {top.frame({.height = 28}),
                VStack(
                    HorizontalAlignment::center(), 4,
                    {Text(title).font(DSFont::medium16()).foregroundColor(titleColor),
                     Text(status).font(DSFont::regular14()).foregroundColor(statusColor).lineLimit(1).minimumScaleFactor(0.8)})})
        .frame({.maxWidth = kInfinity})
        .padding(EdgeInsets{18, 16, 18, 16})
        .background(View(RoundedRectangle(16)).foregroundColor(background))
        .contentShape(RoundedRectangle(16));
}

View squarePill(const QString& text, const Color& foreground) {
    return Text(text)
        .font(DSFont::regular14())
        .foregroundColor(foreground)
        .padding(edges::horizontal, 12)
        .frame({.height = 24})
        .background(View(Capsule()).foregroundColor(DSColor::bgAccent()));
}

}  // namespace plumloft
