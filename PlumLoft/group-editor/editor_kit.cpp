#include "PlumLoft/group-editor/editor_kit.h"

#include <QPainterPath>
#include <algorithm>

#include "PlumLoft/ui-kit/pill_buttons.h"
#include "viewkit/shape.h"

namespace plumloft::editorkit {

using namespace viewkit;

namespace {

struct KitStyle {
    double topBarHeight = 52;
    double topBarPadding = 16;
    double cardRadius = 16;
    double rowMinHeight = 52;
    double rowPadding = 16;
    double iconSize = 20;
    double fieldHeight = 40;
    double fieldRadius = 10;
    double segmentHeight = 36;
    double segmentInset = 3;
    double pillTextPadding = 20;
    double pressedOpacity = 0.75;
};

const KitStyle& kit() {
    static const KitStyle shared;
    return shared;
}

struct PillColors {
    const Color& fill;
    const Color& text;
};

PillColors pillColors(PillKind kind) {
    switch (kind) {
    case PillKind::primary:
        return {DSColor::bgAccent(), DSColor::fgPrimary()};
    case PillKind::secondary:
        return {DSColor::bgTertiary(), DSColor::fgPrimary()};
    case PillKind::secondaryAccent:
        return {DSColor::bgTertiary(), DSColor::fgAccent()};
    case PillKind::tertiary:
        break;
    }
    return {DSColor::bgTertiary(), DSColor::fgSecondary()};
}

class PillStyle final : public ButtonStyle {
public:
    PillStyle(Color fill, Color text, double height) : fill_(std::move(fill)), text_(std::move(text)), height_(height) {}
    View makeBody(const ButtonConfiguration& configuration, const EnvironmentValues&) const override {
        return configuration.label.font(DSFont::medium16())
            .foregroundColor(text_)
            .lineLimit(1)
            .padding(edges::horizontal, kit().pillTextPadding)
            .frame({.height = height_})
            .background(View(Capsule()).foregroundColor(fill_))
            .contentShape(Capsule())
            .opacity(configuration.isPressed ? kit().pressedOpacity : 1.0);
    }

private:
    Color fill_;
    Color text_;
    double height_;
};

}  // namespace

std::shared_ptr<const ButtonStyle> pillButtonStyle(PillKind kind, double height) {
    const PillColors colors = pillColors(kind);
    return std::make_shared<PillStyle>(colors.fill, colors.text, height);
}

std::shared_ptr<const ButtonStyle> destructivePillStyle(double height) {
    return std::make_shared<PillStyle>(DSColor::bgNegative(), DSColor::fgNegative(), height);
}

View icon(DSIcon icon, double size) {
    return Image(dsicon::imageName(icon))
        .renderingMode(Image::RenderingMode::Template)
        .resizable()
        .scaledToFit()
        .frame(size, size);
}

View fullWidthButtonLabel(const QString& title) {
    return plumloft::fullWidthButtonLabel(title);
}

View plainButton(View label, std::function<void()> action) {
    return Button(std::move(label), std::move(action)).buttonStyle(buttonstyles::plain()).cursor(CursorShape::PointingHand);
}

View topBar(const QString& backTitle, std::function<void()> onBack, View center, View trailing) {
    const View back =
        plainButton(HStack(VerticalAlignment::center(), 6,
                           {icon(DSIcon::arrowRight, 14).scaleEffect(-1, 1), Text(backTitle).font(DSFont::medium16())})
                        .foregroundColor(DSColor::fgSecondary())
                        .contentShape(Rectangle()),
                    std::move(onBack))
            .accessibilityLabel(backTitle);
    return ZStack({HStack(VerticalAlignment::center(), 12, {back, Spacer(), std::move(trailing)}), std::move(center)})
        .padding(edges::horizontal, kit().topBarPadding)
        .frame({.maxWidth = kInfinity, .minHeight = kit().topBarHeight});
}

View page(double width, View content) {
    return ScrollView(HStack(0, {Spacer(0), std::move(content).frame({.width = width}), Spacer(0)}).padding(edges::bottom, 24));
}

View card(double padding, View content) {
    return std::move(content)
        .padding(padding)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(View(RoundedRectangle(kit().cardRadius)).foregroundColor(DSColor::bgSecondary()));
}

View rowDivider(double inset) {
    return View(Rectangle()).foregroundColor(DSColor::hairline()).frame({.height = 1}).padding(edges::leading, inset);
}

View separatorLine() {
    return View(Rectangle()).foregroundColor(Color::white(1, 0.07)).frame({.height = 1, .maxWidth = kInfinity});
}

View listRow(DSIcon glyph, const QString& title, const QString& value, bool showsChevron, std::function<void()> action) {
    Views items{icon(glyph, kit().iconSize).foregroundColor(DSColor::fgSecondary()),
                Text(title).font(DSFont::medium15()).foregroundColor(DSColor::fgPrimary()).lineLimit(1).fixedSize(), Spacer(12),
                Text(value).font(DSFont::regular14()).foregroundColor(DSColor::fgSecondary()).lineLimit(1)};
    if (showsChevron) {
        items.push_back(icon(DSIcon::arrowRight, 14).foregroundColor(DSColor::fgTertiary()));
    }
    return plainButton(HStack(VerticalAlignment::center(), 12, std::move(items))
                           .padding(edges::horizontal, kit().rowPadding)
                           .frame({.maxWidth = kInfinity, .minHeight = kit().rowMinHeight})
                           .contentShape(Rectangle()),
                       std::move(action))
        .accessibilityLabel(title)
        .accessibilityValue(value);
}

View sheetHeader(const QString& title, std::function<void()> onClose) {
    const View close =
        Button(icon(DSIcon::close, 16).foregroundColor(DSColor::fgSecondary()).frame(32, 32).contentShape(Rectangle()),
               std::move(onClose))
            .buttonStyle(buttonstyles::plain())
            .cursor(CursorShape::PointingHand)
            .keyboardShortcut(KeyboardShortcut::cancelAction())
            .accessibilityLabel(QStringLiteral("Close"));
    return ZStack({Text(title).font(DSFont::medium16()).foregroundColor(DSColor::fgPrimary()).lineLimit(1),
                   HStack(VerticalAlignment::center(), 0, {Spacer(), close})})
        .padding(edges::horizontal, 12)
        .frame({.height = 52, .maxWidth = kInfinity});
}

View addButton(const QString& title, PillKind kind, std::function<void()> action) {
    return Button(HStack(VerticalAlignment::center(), 6, {icon(DSIcon::plus, 14), Text(title)}), std::move(action))
        .buttonStyle(pillButtonStyle(kind, 40))
        .cursor(CursorShape::PointingHand)
        .fixedSize()
        .accessibilityLabel(title);
}

View styledField(View field) {
    return std::move(field)
        .textFieldStyle(TextFieldStyle::Plain)
        .font(DSFont::regular16())
        .foregroundColor(DSColor::fgPrimary())
        .padding(edges::horizontal, 12)
        .frame({.height = kit().fieldHeight, .maxWidth = kInfinity})
        .background(View(RoundedRectangle(kit().fieldRadius)).foregroundColor(DSColor::bgTertiary()));
}

View segmentedChoice(const std::vector<QString>& titles, Binding<int> selectedIndex) {
    Views segments;
    const int selected = selectedIndex.get();
    for (size_t i = 0; i < titles.size(); ++i) {
        const bool isSelected = int(i) == selected;
        segments.push_back(
            plainButton(Text(titles[i])
                            .font(DSFont::medium14())
                            .foregroundColor(isSelected ? DSColor::fgPrimary() : DSColor::fgSecondary())
                            .lineLimit(1)
                            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                            .background(View(Capsule()).foregroundColor(isSelected ? DSColor::bgAccent() : Color::clear()))
                            .contentShape(Capsule()),
                        [selectedIndex, i] { selectedIndex.set(int(i)); })
                .accessibilityLabel(titles[i])
                .accessibilityAddTraits(isSelected ? traits::selected : traits::none));
    }
    return HStack(VerticalAlignment::center(), 0, std::move(segments))
        .padding(kit().segmentInset)
        .frame({.height = kit().segmentHeight, .maxWidth = kInfinity})
        .background(View(Capsule()).foregroundColor(DSColor::bgTertiary()));
}

View pickerRow(const QString& title, const std::vector<WebsitesOption>& options, Binding<int> selection,
               const std::optional<QString>& valueOverride) {
    const QString value = websitesPickerValueText(options, selection.get(), valueOverride);
    MenuBuilder items = [options, selection] {
        std::vector<MenuItem> built;
        for (const WebsitesOption& option : options) {
            built.push_back(MenuItem::item(option.label, [selection, index = option.index] {
                                selection.set(index);
                            }).checked(option.index == selection.get()));
        }
        return built;
    };
    return Menu(HStack(VerticalAlignment::center(), 12,
                       {Text(title).font(DSFont::medium15()).foregroundColor(DSColor::fgPrimary()).lineLimit(1), Spacer(8),
                        Text(value).font(DSFont::regular14()).foregroundColor(DSColor::fgSecondary()).lineLimit(1),
                        Image::system(QStringLiteral("chevron.up.chevron.down"))
                            .foregroundStyle(DSColor::fgTertiary())
                            .font(DSFont::regular12())})
                    .padding(edges::horizontal, 16)
                    .frame({.maxWidth = kInfinity, .minHeight = 44})
                    .contentShape(Rectangle()),
                std::move(items))
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .accessibilityLabel(title)
        .accessibilityValue(value);
}

View dayPicker(Binding<DayFlags> days, double size) {
    const DayFlags selected = days.get();
    const QStringList names = websitesDayAccessibilityNames();
    Views buttons;
    for (size_t i = 0; i < websitesPickerDays().size(); ++i) {
        const DayFlags day = websitesPickerDays()[i];
        const bool isOn = selected.contains(day);
        buttons.push_back(
            plainButton(Text(websitesDayLetters()[int(i)])
                            .font(DSFont::medium14())
                            .foregroundColor(isOn ? DSColor::fgPrimary() : DSColor::fgSecondary())
                            .frame(size, size)
                            .background(View(Circle()).foregroundColor(isOn ? DSColor::bgAccent() : DSColor::bgTertiary()))
                            .contentShape(Circle()),
                        [days, day] {
                            if (const auto toggled = websitesDayToggled(days.get(), day)) {
                                days.set(*toggled);
                            }
                        })
                .accessibilityLabel(names.value(int(i)))
                .accessibilityAddTraits(isOn ? traits::selected : traits::none));
    }
    return HStack(VerticalAlignment::center(), 12, std::move(buttons));
}

View toggleRow(const QString& title, const std::optional<QString>& subtitle, Binding<bool> isOn) {
    Views lines{Text(title).font(DSFont::medium15()).foregroundColor(DSColor::fgPrimary()).fixedSize(false, true)};
    if (subtitle) {
        lines.push_back(Text(*subtitle).font(DSFont::regular12()).foregroundColor(DSColor::fgSecondary()).fixedSize(false, true));
    }
    return HStack(VerticalAlignment::center(), 12,
                  {VStack(HorizontalAlignment::leading(), 2, std::move(lines)), Spacer(8),
                   Toggle(title, std::move(isOn)).toggleStyle(togglestyles::switchStyle()).labelsHidden()})
        .padding(edges::horizontal, 16)
        .frame({.maxWidth = kInfinity, .minHeight = 44});
}

Shape unevenRoundedCorners(double radius) {
    return Path([radius](const QRectF& rect) {
        const double r = std::min({radius, rect.width() / 2, rect.height()});
        QPainterPath path(rect.bottomLeft());
        path.lineTo(rect.left(), rect.top() + r);
        path.arcTo(QRectF(rect.left(), rect.top(), 2 * r, 2 * r), 180, -90);
        path.lineTo(rect.right() - r, rect.top());
        path.arcTo(QRectF(rect.right() - 2 * r, rect.top(), 2 * r, 2 * r), 90, -90);
        path.lineTo(rect.bottomRight());
        path.closeSubpath();
        return path;
    });
}

NumberField::NumberField(QString label, Binding<int> value, int lowerBound, int upperBound, QString unit)
    : label_(std::move(label)),
      value_(std::move(value)),
      lowerBound_(lowerBound),
      upperBound_(upperBound),
      unit_(std::move(unit)) {}

View NumberField::body() {
    // The field shows the value until the user types; typing goes through the kit's digit and range rules.
    const QString shown = text_->value_or(QString::number(value_.get()));
    const Binding<QString> text([shown] { return shown; },
                                [this](QString typed) {
                                    WebsitesNumberFieldModel model(value_, lowerBound_, upperBound_);
                                    model.applyText(typed);
                                    text_ = std::optional<QString>(model.text());
                                });
    const auto showValue = [this] { text_ = std::optional<QString>(); };
    return HStack(VerticalAlignment::center(), 12,
                  {Text(label_).font(DSFont::medium15()).foregroundColor(DSColor::fgPrimary()).lineLimit(1).accessibilityHidden(),
                   Spacer(8),
                   styledField(TextField(QString(), text))
                       .frame({.width = 80})
                       .focused(focused_)
                       .onSubmit(showValue)
                       .accessibilityLabel((label_ + QLatin1Char(' ') + unit_).trimmed()),
                   Text(unit_)
                       .font(DSFont::regular14())
                       .foregroundColor(DSColor::fgSecondary())
                       .lineLimit(1)
                       .fixedSize()
                       .accessibilityHidden()})
        .padding(edges::horizontal, 16)
        .frame({.maxWidth = kInfinity, .minHeight = 44})
        .onChange<bool>(bool(focused_), [showValue](const bool&, const bool& now) {
            if (!now) {
                showValue();
            }
        });
}

View menuButton(const QString& label, std::function<std::vector<WebsitesMenuEntry>()> entries) {
    MenuBuilder items = [entries = std::move(entries)] {
        std::vector<MenuItem> built;
        for (const WebsitesMenuEntry& entry : entries()) {
            if (entry.isSeparator) {
                built.push_back(MenuItem::divider());
                continue;
            }
            MenuItem item = MenuItem::item(entry.title, entry.action);
            item.isChecked = entry.isOn.value_or(false);
            item.isDisabled = !entry.isEnabled;
            if (entry.isDestructive) {
                item.role = ButtonRole::Destructive;
            }
            built.push_back(std::move(item));
        }
        return built;
    };
    return Menu(icon(DSIcon::ellipsis, 18)
                    .foregroundColor(DSColor::fgSecondary())
                    .frame(32, 32)
                    .background(View(Circle()).foregroundColor(DSColor::bgTertiary())),
                std::move(items))
        .buttonStyle(buttonstyles::plain())
        .cursor(CursorShape::PointingHand)
        .accessibilityLabel(label);
}

}  // namespace plumloft::editorkit
