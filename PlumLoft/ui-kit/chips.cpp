#include "PlumLoft/ui-kit/chips.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

#include "PlumLoft/ui-kit/app_accent.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/kit_texts.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/animation.h"
#include "viewkit/component.h"
#include "viewkit/controls.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ChipStyleTable {
    double statusDot = 4;
    double statusSpacing = 6;
    EdgeInsets statusPadding{6, 8, 6, 8};
    double statusTint = 0.1;
    double domainFontSize = 13;
    double domainTextOpacity = 0.88;
    EdgeInsets domainPadding{3, 8, 3, 8};
    double domainRadius = 6;
    double streakSpacing = 4;
    double capsTracking = 1.2;
};

struct SegmentedStyleTable {
    double spacing = 4;
    double padding = 4;
    double trackRadius = 12;
    double segmentHeight = 32;
    double segmentRadius = 8;
};

struct FieldStyleTable {
    double fontSize = 15;
    double sidePadding = 14;
    double height = 40;
    double radius = 12;
    double outline = 1;
};

const ChipStyleTable& chipStyle() {
    static const ChipStyleTable s;
    return s;
}
const SegmentedStyleTable& segmentedStyle() {
    static const SegmentedStyleTable s;
    return s;
}
const FieldStyleTable& fieldStyle() {
    static const FieldStyleTable s;
    return s;
}

}  // namespace

View PLStatusChip(const QString& text, const Color& color) {
    const auto& s = chipStyle();
    return HStack(VerticalAlignment::center(), s.statusSpacing,
                  {Circle().fill(color).frame(s.statusDot, s.statusDot), Text(text).font(DSFont::medium12()).lineLimit(1)})
        .foregroundStyle(color)
        .padding(s.statusPadding)
        .background(Capsule().fill(color.opacity(s.statusTint)));
}

View PLDomainChip(const QString& domain) {
    const auto& s = chipStyle();
    return Text(domain)
        .font(designFont(s.domainFontSize, Font::Weight::Regular))
        .foregroundStyle(DSColor::fgPrimary().opacity(s.domainTextOpacity))
        .lineLimit(1)
        .truncationMode(TruncationMode::Middle)
        .padding(s.domainPadding)
        .background(RoundedRectangle(s.domainRadius).fill(DSColor::bgTertiary()));
}

namespace {

// The flame's outline filled with the flame gradient. A template image takes one colour and a mask cuts along
// shapes only, so the gradient is painted into the outline's pixels here, in the scheme the view is drawn in.
class FlameIcon final : public Component {
public:
    explicit FlameIcon(double side) : side_(side) {}
    bool operator==(const FlameIcon& other) const { return side_ == other.side_; }

    View body() override {
        // Drawn at three times its size so that it stays sharp on dense screens and in zoomed snapshots.
        constexpr double kOversampling = 3;
        const QString name = dsicon::imageName(DSIcon::flameFill);
        const std::optional<QSizeF> natural = ImageCatalog::shared().naturalSize(name);
        const QImage outline =
            natural ? ImageCatalog::shared().image(name, kOversampling * side_ / std::max(1.0, natural->width())) : QImage();
        if (outline.isNull()) {
            return Color::clear().frame(side_, side_).accessibilityHidden();
        }
        const ColorScheme scheme = environment().colorScheme;
        QImage filled = outline.convertToFormat(QImage::Format_ARGB32_Premultiplied).copy();
        filled.setDevicePixelRatio(1);
        {
            QPainter painter(&filled);
            QLinearGradient gradient(0, 0, 0, filled.height());
            gradient.setColorAt(0, DSColor::fgFlameTop().resolved(scheme));
            gradient.setColorAt(1, DSColor::fgFlameBottom().resolved(scheme));
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(filled.rect(), gradient);
        }
        return Image(filled).resizable().scaledToFit().frame(side_, side_).accessibilityHidden();
    }

private:
    double side_;
};

}  // namespace

View PLFlameIcon(double side) {
    return Make<FlameIcon>(side);
}

View PLStreak(long long days, double iconSize) {
    if (!showsStreak(days)) {
        return EmptyView();
    }
    const auto& s = chipStyle();
    const View flame = PLFlameIcon(iconSize);
    return HStack(VerticalAlignment::center(), s.streakSpacing,
                  {flame, Text(streakCountText(days)).font(DSFont::medium14()).foregroundStyle(DSColor::fgPrimary())})
        .accessibilityElement(AccessibilityChildBehavior::Combine)
        .accessibilityLabel(streakAccessibilityLabel(days));
}

View PLCaps(const QString& text, const Color& color) {
    return Text(capsText(text)).font(DSFont::caps()).tracking(chipStyle().capsTracking).foregroundStyle(color);
}

View PLSegmentedChoiceView(const std::vector<QString>& titles, int selectedIndex, std::function<void(int)> choose) {
    const auto& s = segmentedStyle();
    std::vector<int> indices;
    for (int i = 0; i < int(titles.size()); ++i) {
        indices.push_back(i);
    }
    auto chooseShared = std::make_shared<std::function<void(int)>>(std::move(choose));
    const View segments = HStack(
        VerticalAlignment::center(), s.spacing,
        {ForEach(
            indices, [](int i) { return i; },
            [&](int i) {
                const bool selected = i == selectedIndex;
                const View label =
                    Text(titles[size_t(i)])
                        .font(DSFont::medium14())
                        .foregroundStyle(selected ? DSColor::fgPrimary() : DSColor::fgSecondary())
                        .frame({.maxWidth = kInfinity})
                        .frame({.height = s.segmentHeight})
                        .background(
                            RoundedRectangle(s.segmentRadius).fill(selected ? DSColor::bgPrimaryInverse() : Color::clear()))
                        .contentShape(RoundedRectangle(s.segmentRadius));
                return handCursor(Button(label, [chooseShared, i] { withAnimation(std::nullopt, [&] { (*chooseShared)(i); }); })
                                      .buttonStyle(buttonstyles::plain()))
                    .accessibilityAddTraits(selected ? traits::selected : traits::none);
            })});
    return segments.padding(s.padding).background(RoundedRectangle(s.trackRadius).fill(DSColor::bgTertiary()));
}

View PLFieldStyle(View textField) {
    const auto& s = fieldStyle();
    return withAppAccent(textField.textFieldStyle(TextFieldStyle::Plain)
                             .font(designFont(s.fontSize, Font::Weight::Regular))
                             .foregroundStyle(DSColor::fgPrimary())
                             .padding(EdgeInsets{0, s.sidePadding, 0, s.sidePadding})
                             .frame({.height = s.height})
                             .background(RoundedRectangle(s.radius).fill(DSColor::bgPrimary()))
                             .overlay(RoundedRectangle(s.radius).stroke(DSColor::bgTertiary(), s.outline)));
}

}  // namespace plumloft
