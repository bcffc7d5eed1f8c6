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
    // The kit's pill, so that its font, insets and pressed look are those of every other pill.
    std::shared_ptr<const ButtonStyle> style;
    switch (kind) {
    case PillKind::primary:
        style = PLPillButtonStyle(PLPillKind::primary, height);
        break;
    case PillKind::secondary:
        style = PLPillButtonStyle(PLPillKind::secondary, height);
        break;
    case PillKind::secondaryAccent:
        style = PLPillButtonStyle(PLPillKind::secondaryAccent, height);
        break;
    case PillKind::destructive:
        style = PLPillButtonStyle(DSColor::fgPrimary(), DSColor::bgNegative(), height);
        break;
    }
    const View label = fullWidth ? fullWidthButtonLabel(title) : Text(title).lineLimit(1).fixedSize();
    return Button(label, std::move(action)).buttonStyle(style).cursor(CursorShape::PointingHand);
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

}  // namespace plumloft
