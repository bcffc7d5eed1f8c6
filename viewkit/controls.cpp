#include "viewkit/controls.h"

#include "viewkit/component.h"
#include "viewkit/control_tint.h"
#include "viewkit/view_node.h"

namespace plumloft::viewkit {

namespace {
// The look of the built-in controls; colours are dynamic, so each control follows the scheme it is drawn in.
struct ControlMetrics {
    Color bezel = Color::dynamic(Color::white(), Color::hex(0x5C5C5E));
    Color bezelPressed = Color::dynamic(Color::hex(0xDCDCDC), Color::hex(0x767678));
    Color bezelBorder = Color::dynamic(Color::black().opacity(0.16), Color::white(1, 0.1));
    Color bezelShadow = Color::black().opacity(0.12);
    Color accentPressed = Color::dynamic(Color::hex(0x0062CC), Color::hex(0x3D9BFF));
    Color onAccent = Color::white();
    Color track = Color::dynamic(Color::black().opacity(0.09), Color::white(1, 0.16));
    Color knob = Color::dynamic(Color::white(), Color::hex(0xDADADA));
    Color knobShadow = Color::black().opacity(0.3);
    Color checkboxOff = Color::dynamic(Color::white(), Color::white(1, 0.12));
    Color checkboxBorder = Color::dynamic(Color::black().opacity(0.16), Color::white(1, 0.22));
    Color segmentBackground = Color::dynamic(Color::black().opacity(0.06), Color::white(1, 0.08));
    Color segmentSelected = Color::dynamic(Color::white(), Color::hex(0x636366));
    Color fieldBackground = Color::dynamic(Color::white(), Color::white(1, 0.07));
    Color selectionText = Color::white();
    Color secondaryText = Color::secondary();
    double bezelRadius = 5;
    EdgeInsets bezelPadding{3, 10, 3, 10};
    EdgeInsets menuPadding{3, 8, 3, 6};
    double checkboxSize = 14;
    double checkboxRadius = 3.5;
    QSizeF switchTrack{32, 18};
    double switchKnob = 16;
    double labelSpacing = 6;
    EdgeInsets segmentPadding{3, 10, 3, 10};
    EdgeInsets listRowPadding{4, 8, 4, 8};
    double listRowRadius = 5;
    Color sidebarBackground = Color::dynamic(Color::hex(0xE8E8E8), Color::hex(0x262626));
};

const ControlMetrics& metrics() {
    static const ControlMetrics m;
    return m;
}

class BorderedStyle : public ButtonStyle {
public:
    explicit BorderedStyle(bool prominent) : prominent_(prominent) {}
    View makeBody(const ButtonConfiguration& c, const EnvironmentValues& env) const override {
        const auto& m = metrics();
        const bool prominent = prominent_;
        const Color tint = env.get<ControlTintKey>();
        // The platform's blue has its own pressed shade; another tint darkens by showing less of itself.
        const Color pressedTint = tint == Color::accent() ? m.accentPressed : tint.opacity(0.8);
        Color fill = prominent ? (c.isPressed ? pressedTint : tint) : (c.isPressed ? m.bezelPressed : m.bezel);
        ShapeStyle text = prominent ? ShapeStyle(m.onAccent)
                                    : (c.role == ButtonRole::Destructive ? ShapeStyle(Color::negative()) : env.foregroundStyle);
        View body = c.label.foregroundStyle(text)
                        .padding(m.bezelPadding)
                        .background(RoundedRectangle(m.bezelRadius).fill(fill).shadow(m.bezelShadow, 0.5, 0, 0.5));
        if (!prominent) {
            body = body.overlay(RoundedRectangle(m.bezelRadius).strokeBorder(m.bezelBorder, 0.5));
        }
        return body.contentShape(RoundedRectangle(m.bezelRadius)).opacity(env.isEnabled ? 1.0 : 0.5);
    }

private:
    bool prominent_;
};

class PlainStyle : public ButtonStyle {
public:
    explicit PlainStyle(bool accent, bool link = false) : accent_(accent), link_(link) {}
    View makeBody(const ButtonConfiguration& c, const EnvironmentValues& env) const override {
        View body = c.label;
        if (accent_) {
            body = body.foregroundStyle(c.role == ButtonRole::Destructive ? Color::negative() : env.get<ControlTintKey>());
        }
        if (link_) {
            body = body.cursor(CursorShape::PointingHand);
        }
        return body.opacity(c.isPressed ? 0.6 : (env.isEnabled ? 1.0 : 0.45));
    }

private:
    bool accent_;
    bool link_;
};

// A pop-up button: the label and a chevron on a bezel.
class MenuButtonStyle : public ButtonStyle {
public:
    View makeBody(const ButtonConfiguration& c, const EnvironmentValues& env) const override {
        const auto& m = metrics();
        return HStack(6, {c.label, Image::system(QStringLiteral("chevron.down")).foregroundStyle(m.secondaryText)})
            .padding(m.menuPadding)
            .background(RoundedRectangle(m.bezelRadius).fill(c.isPressed ? m.bezelPressed : m.bezel))
            .overlay(RoundedRectangle(m.bezelRadius).strokeBorder(m.bezelBorder, 0.5))
            .opacity(env.isEnabled ? 1.0 : 0.5);
    }
};

class CheckboxStyle : public ToggleStyle {
public:
    View makeBody(const ToggleConfiguration& c, const EnvironmentValues& env) const override {
        const auto& m = metrics();
        const bool on = c.isOn.get();
        View box = ZStack({RoundedRectangle(m.checkboxRadius).fill(on ? env.get<ControlTintKey>() : m.checkboxOff),
                           If(!on, RoundedRectangle(m.checkboxRadius).strokeBorder(m.checkboxBorder, 1)),
                           If(on, Path([](const QRectF& r) {
                                      QPainterPath p;
                                      p.moveTo(r.left() + r.width() * 0.22, r.top() + r.height() * 0.52);
                                      p.lineTo(r.left() + r.width() * 0.42, r.top() + r.height() * 0.72);
                                      p.lineTo(r.left() + r.width() * 0.78, r.top() + r.height() * 0.28);
                                      return p;
                                  }).stroke(m.onAccent, StrokeStyle{1.8, LineCap::Round, LineJoin::Round}))})
                       .frame(m.checkboxSize, m.checkboxSize);
        auto isOn = c.isOn;
        Views parts{box};
        if (!c.labelHidden) {
            parts.push_back(c.label);
        }
        return HStack(m.labelSpacing, parts)
            .contentShape(Rectangle())
            .onTapGesture([isOn] { isOn.set(!isOn.get()); })
            .accessibility({.value = on ? QStringLiteral("On") : QStringLiteral("Off"), .addTraits = traits::isToggle});
    }
};

class SwitchStyle : public ToggleStyle {
public:
    View makeBody(const ToggleConfiguration& c, const EnvironmentValues& env) const override {
        const auto& m = metrics();
        const bool on = c.isOn.get();
        const double inset = (m.switchTrack.height() - m.switchKnob) / 2;
        View track =
            ZStack(on ? Alignment::trailing() : Alignment::leading(),
                   {Capsule().fill(on ? env.get<ControlTintKey>() : m.track).frame(m.switchTrack.width(), m.switchTrack.height()),
                    Circle().fill(m.knob).shadow(m.knobShadow, 1, 0, 0.5).frame(m.switchKnob, m.switchKnob).padding(inset)});
        auto isOn = c.isOn;
        View hit = track.contentShape(Capsule()).onTapGesture([isOn] { isOn.set(!isOn.get()); });
        Views parts;
        if (!c.labelHidden) {
            parts.push_back(c.label);
        }
        parts.push_back(hit);
        return HStack(m.labelSpacing, parts)
            .accessibility({.value = on ? QStringLiteral("On") : QStringLiteral("Off"), .addTraits = traits::isToggle});
    }
};

class ButtonToggleStyle : public ToggleStyle {
public:
    View makeBody(const ToggleConfiguration& c, const EnvironmentValues& env) const override {
        const auto& m = metrics();
        const bool on = c.isOn.get();
        auto isOn = c.isOn;
        return c.label.foregroundStyle(on ? m.onAccent : Color::primary())
            .padding(m.bezelPadding)
            .background(RoundedRectangle(m.bezelRadius).fill(on ? env.get<ControlTintKey>() : m.bezel))
            .overlay(RoundedRectangle(m.bezelRadius).strokeBorder(m.bezelBorder, 0.5))
            .contentShape(RoundedRectangle(m.bezelRadius))
            .onTapGesture([isOn] { isOn.set(!isOn.get()); })
            .accessibility({.value = on ? QStringLiteral("On") : QStringLiteral("Off"), .addTraits = traits::isToggle});
    }
};

std::optional<QVariant> tagOf(const View& view) {
    const ViewNode* n = view.node().get();
    while (n && (n->kind == NodeKind::Attribute || n->kind == NodeKind::Environment)) {
        if (n->kind == NodeKind::Attribute && static_cast<const AttrNode&>(*n).attr == AttrKind::Tag) {
            return static_cast<const TagAttr&>(*n).tag;
        }
        n = contentOf(*n)->node().get();
    }
    return std::nullopt;
}

struct ListSelectionKey {
    using Value = std::optional<Binding<QVariant>>;
    static Value defaultValue() { return std::nullopt; }
};

// A row of a list: padded, full width, highlighted and clickable when the list has a selection.
class ListRow : public Component {
public:
    ListRow(View row, std::optional<QVariant> tag) : row_(std::move(row)), tag_(std::move(tag)) {}
    View body() override {
        const auto& m = metrics();
        View row = row_.padding(m.listRowPadding).frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
        auto selection = environment().get<ListSelectionKey>();
        if (!selection || !tag_) {
            return row;
        }
        const bool selected = selection->get() == *tag_;
        auto binding = *selection;
        auto tag = *tag_;
        return row.foregroundStyle(selected ? ShapeStyle(m.selectionText) : environment().foregroundStyle)
            .background(RoundedRectangle(m.listRowRadius).fill(selected ? environment().get<ControlTintKey>() : Color::clear()))
            .contentShape(Rectangle())
            .onTapGesture([binding, tag] { binding.set(tag); })
            .accessibilityAddTraits(selected ? traits::selected : traits::none);
    }

private:
    View row_;
    std::optional<QVariant> tag_;
};

// Sections decorate their own rows; a list leaves them as they are.
const QString kSectionTag = QStringLiteral("\u0001section");

View decorateRows(const Views& rows);

// Each view of a ForEach or Group is a row of its own, keeping its identity.
View decorateRow(const View& r) {
    const ViewNode& n = *r.node();
    if (n.kind == NodeKind::ForEach) {
        std::vector<std::pair<ViewId, View>> entries;
        for (const auto& [id, view] : as<ForEachNode>(n).entries) {
            entries.emplace_back(id, decorateRow(view));
        }
        return ForEachView(std::move(entries));
    }
    if (n.kind == NodeKind::Group) {
        return decorateRows(as<GroupNode>(n).children);
    }
    auto tag = tagOf(r);
    if (tag && tag->toString() == kSectionTag) {
        return r;
    }
    return Make<ListRow>(r, tag);
}

View decorateRows(const Views& rows) {
    Views out;
    for (const auto& r : rows) {
        out.push_back(decorateRow(r));
    }
    return Group(out);
}

// Whether `locale` writes times of day with a 12-hour clock and a day-period marker.
bool usesTwelveHourClock(const QLocale& locale) {
    const QString format = locale.timeFormat(QLocale::ShortFormat);
    return format.contains(QLatin1Char('h')) && !format.contains(QLatin1Char('H'));
}

// Focusable fields for hours and minutes, and for the day period where the locale uses a 12-hour clock.
class HourMinutePickerComponent : public Component {
public:
    explicit HourMinutePickerComponent(Binding<int> value) : value_(std::move(value)) {}
    View body() override {
        const QLocale& locale = environment().locale;
        const bool twelveHour = usesTwelveHourClock(locale);
        const int minuteOfDay = std::clamp(value_.get(), 0, 24 * 60 - 1);
        const int hour = minuteOfDay / 60, minute = minuteOfDay % 60;
        const int shownHour = twelveHour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
        const QString period = hour < 12 ? locale.amText() : locale.pmText();
        const QString hourText =
            twelveHour ? QString::number(shownHour) : QStringLiteral("%1").arg(shownHour, 2, 10, QLatin1Char('0'));
        const QString minuteText = QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'));
        Views fields{segment(Field::Hour, hourText, twelveHour), Text(QStringLiteral(":")),
                     segment(Field::Minute, minuteText, twelveHour)};
        if (twelveHour) {
            fields.push_back(Spacer(3).fixedSize());
            fields.push_back(segment(Field::Period, period, twelveHour));
        }
        return HStack(1, fields)
            .monospacedDigit()
            .padding(EdgeInsets{2, 4, 2, 4})
            .background(RoundedRectangle(metrics().bezelRadius).fill(metrics().fieldBackground))
            .overlay(RoundedRectangle(metrics().bezelRadius).strokeBorder(metrics().bezelBorder, 0.5))
            .accessibility({.label = QStringLiteral("Time"),
                            .value = twelveHour ? QStringLiteral("%1:%2 %3").arg(hourText, minuteText, period)
                                                : QStringLiteral("%1:%2").arg(hourText, minuteText)});
    }

private:
    enum class Field { Hour, Minute, Period };

    View segment(Field field, const QString& text, bool twelveHour) {
        const bool focused = field_ == int(field);
        auto binding = value_;
        auto typed = *typed_;
        QLocale locale = environment().locale;
        return Text(text)
            .padding(EdgeInsets{1, 2, 1, 2})
            .background(RoundedRectangle(3).fill(focused ? environment().get<ControlTintKey>().opacity(0.25) : Color::clear()))
            .contentShape(Rectangle())
            .focusable()
            .focused(field_.equals(int(field)))
            .onKeyPress([binding, field, typed, twelveHour, locale](const KeyPress& press) {
                const int current = std::clamp(binding.get(), 0, 24 * 60 - 1);
                int hours = current / 60, minutes = current % 60;
                const bool up = press.key == Key::Up, down = press.key == Key::Down;
                const bool digit = press.key == Key::Character && press.text.size() == 1 && press.text[0].isDigit();
                if (field == Field::Period) {
                    // Arrows switch the half of the day; its marker's first letter chooses it.
                    const QString letter = press.key == Key::Character ? press.text.toLower() : QString();
                    const bool toAm = !letter.isEmpty() && locale.amText().toLower().startsWith(letter);
                    const bool toPm = !letter.isEmpty() && locale.pmText().toLower().startsWith(letter);
                    if (up || down) {
                        hours = (hours + 12) % 24;
                    } else if (toAm != toPm) {
                        hours = hours % 12 + (toPm ? 12 : 0);
                    } else {
                        return false;
                    }
                    binding.set(hours * 60 + minutes);
                    return true;
                }
                if (!up && !down && !digit) {
                    return false;
                }
                if (field == Field::Minute) {
                    if (digit) {
                        // A second digit extends the first while the number stays valid.
                        const int d = press.text[0].digitValue();
                        minutes = (*typed == 1 && minutes * 10 + d < 60) ? minutes * 10 + d : d;
                        *typed = *typed == 1 ? 0 : 1;
                    } else {
                        minutes = (minutes + (up ? 1 : 59)) % 60;
                        *typed = 0;
                    }
                    binding.set(hours * 60 + minutes);
                    return true;
                }
                if (!twelveHour) {
                    if (digit) {
                        const int d = press.text[0].digitValue();
                        hours = (*typed == 1 && hours * 10 + d < 24) ? hours * 10 + d : d;
                        *typed = *typed == 1 ? 0 : 1;
                    } else {
                        hours = (hours + (up ? 1 : 23)) % 24;
                        *typed = 0;
                    }
                    binding.set(hours * 60 + minutes);
                    return true;
                }
                // On a 12-hour clock the hour runs 12, 1 … 11 within its half of the day.
                const int half = hours >= 12 ? 12 : 0;
                int shown = hours % 12 == 0 ? 12 : hours % 12;
                if (digit) {
                    const int d = press.text[0].digitValue();
                    const bool extends = *typed == 1 && shown * 10 + d >= 1 && shown * 10 + d <= 12;
                    shown = extends ? shown * 10 + d : (d == 0 ? 12 : d);
                    *typed = *typed == 1 || d > 1 ? 0 : 1;
                } else {
                    shown = (shown % 12 + (up ? 1 : 11)) % 12;
                    shown = shown == 0 ? 12 : shown;
                    *typed = 0;
                }
                binding.set((shown % 12 + half) * 60 + minutes);
                return true;
            });
    }

    Binding<int> value_;
    FocusState<int> field_{this};
    Retained<std::shared_ptr<int>> typed_{std::make_shared<int>(0)};
};
class SplitView : public Component {
public:
    SplitView(Binding<NavigationSplitViewVisibility> visibility, View sidebar, View detail, ColumnWidth width)
        : visibility_(std::move(visibility)), sidebar_(std::move(sidebar)), detail_(std::move(detail)), width_(width) {}
    View body() override {
        View detail = detail_.frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        if (visibility_.get() == NavigationSplitViewVisibility::DetailOnly) {
            return detail;
        }
        const double width = std::clamp(dragged.get().value_or(width_.ideal), width_.min, std::max(width_.min, width_.max));
        auto start = *dragStart_;
        auto draggedWidth = dragged.binding();
        const ColumnWidth limits = width_;
        // A handle wider than the hairline, so that the divider is easy to catch.
        View handle = Rectangle()
                          .fill(Color::clear())
                          .frame({.width = 8, .maxHeight = kInfinity})
                          .contentShape(Rectangle())
                          .cursor(CursorShape::ResizeLeftRight)
                          .gesture(DragGesture(0)
                                       .onChanged([start, draggedWidth, width, limits](const DragValue& v) {
                                           if (!*start) {
                                               *start = width;
                                           }
                                           draggedWidth.set(std::clamp(**start + v.translation.width(), limits.min,
                                                                       std::max(limits.min, limits.max)));
                                       })
                                       .onEnded([start](const DragValue&) { start->reset(); }))
                          .accessibilityIdentifier(QStringLiteral("split view divider"));
        return HStack(0, {sidebar_.frame({.width = width})
                              .frame({.maxHeight = kInfinity, .alignment = Alignment::top()})
                              .background(metrics().sidebarBackground)
                              .transition(Transition::move(Edge::Leading)),
                          Divider(), detail})
            .overlay(handle.offset(width + 0.5 - 4, 0), Alignment::leading());
    }

private:
    Binding<NavigationSplitViewVisibility> visibility_;
    View sidebar_;
    View detail_;
    ColumnWidth width_;
    // The width the user dragged the sidebar to; the ideal width until then.
    State<std::optional<double>> dragged{this};
    // The sidebar's width when the current drag began.
    Retained<std::shared_ptr<std::optional<double>>> dragStart_{std::make_shared<std::optional<double>>()};
};
}  // namespace

namespace buttonstyles {
std::shared_ptr<const ButtonStyle> bordered() {
    static const auto s = std::make_shared<BorderedStyle>(false);
    return s;
}
std::shared_ptr<const ButtonStyle> borderedProminent() {
    static const auto s = std::make_shared<BorderedStyle>(true);
    return s;
}
std::shared_ptr<const ButtonStyle> plain() {
    static const auto s = std::make_shared<PlainStyle>(false);
    return s;
}
std::shared_ptr<const ButtonStyle> borderless() {
    static const auto s = std::make_shared<PlainStyle>(true);
    return s;
}
std::shared_ptr<const ButtonStyle> link() {
    static const auto s = std::make_shared<PlainStyle>(true, true);
    return s;
}
std::shared_ptr<const ButtonStyle> menu() {
    static const auto s = std::make_shared<MenuButtonStyle>();
    return s;
}
}  // namespace buttonstyles

namespace togglestyles {
std::shared_ptr<const ToggleStyle> checkbox() {
    static const auto s = std::make_shared<CheckboxStyle>();
    return s;
}
std::shared_ptr<const ToggleStyle> switchStyle() {
    static const auto s = std::make_shared<SwitchStyle>();
    return s;
}
std::shared_ptr<const ToggleStyle> button() {
    static const auto s = std::make_shared<ButtonToggleStyle>();
    return s;
}
}  // namespace togglestyles

View Button(QString title, std::function<void()> action, ButtonRole role) {
    return Button(Text(std::move(title)), std::move(action), role);
}

View Button(View label, std::function<void()> action, ButtonRole role) {
    auto n = std::make_shared<ButtonNode>();
    n->label = std::move(label);
    n->action = std::move(action);
    n->role = role;
    return View(n).accessibilityAddTraits(traits::button);
}

View Toggle(QString title, Binding<bool> isOn) {
    return Toggle(Text(std::move(title)), std::move(isOn));
}

View Toggle(View label, Binding<bool> isOn) {
    auto n = std::make_shared<ToggleNode>();
    n->label = std::move(label);
    n->isOn = std::move(isOn);
    return View(n);
}

namespace {
View textInput(QString placeholder, Binding<QString> text, bool secure, bool multiline) {
    auto n = std::make_shared<TextInputNode>();
    n->placeholder = std::move(placeholder);
    n->text = std::move(text);
    n->secure = secure;
    n->multiline = multiline;
    return View(n);
}
}  // namespace

View TextField(QString placeholder, Binding<QString> text) {
    return textInput(std::move(placeholder), std::move(text), false, false);
}
View SecureField(QString placeholder, Binding<QString> text) {
    return textInput(std::move(placeholder), std::move(text), true, false);
}
View TextEditor(Binding<QString> text, QString placeholder) {
    return textInput(std::move(placeholder), std::move(text), false, true);
}

namespace {
class PickerComponent : public Component {
public:
    PickerComponent(QString title, Binding<int> index, std::vector<QString> titles)
        : title_(std::move(title)), index_(std::move(index)), titles_(std::move(titles)) {}
    View body() override {
        const auto& m = metrics();
        const int selected = index_.get();
        const auto& env = environment();
        View control;
        switch (env.pickerStyle) {
        case PickerStyle::Segmented: {
            Views segments;
            for (size_t i = 0; i < titles_.size(); ++i) {
                const bool on = int(i) == selected;
                auto binding = index_;
                segments.push_back(Text(titles_[i])
                                       .padding(m.segmentPadding)
                                       .background(RoundedRectangle(m.bezelRadius - 1)
                                                       .fill(on ? m.segmentSelected : Color::clear())
                                                       .shadow(Color::black().opacity(on ? 0.15 : 0), 0.5, 0, 0.5))
                                       .contentShape(Rectangle())
                                       .onTapGesture([binding, i] { binding.set(int(i)); })
                                       .accessibility({.addTraits = AccessibilityTraits(
                                                           traits::button | (on ? traits::selected : traits::none))}));
            }
            control = HStack(0, segments).padding(1.5).background(RoundedRectangle(m.bezelRadius).fill(m.segmentBackground));
            break;
        }
        case PickerStyle::Inline: {
            Views options;
            for (size_t i = 0; i < titles_.size(); ++i) {
                const bool on = int(i) == selected;
                auto binding = index_;
                options.push_back(HStack(m.labelSpacing, {ZStack({Circle().fill(on ? env.get<ControlTintKey>() : m.checkboxOff),
                                                                  If(!on, Circle().strokeBorder(m.checkboxBorder, 1)),
                                                                  If(on, Circle().fill(m.onAccent).frame(6, 6))})
                                                              .frame(m.checkboxSize, m.checkboxSize),
                                                          Text(titles_[i])})
                                      .contentShape(Rectangle())
                                      .onTapGesture([binding, i] { binding.set(int(i)); })
                                      .accessibility({.addTraits = on ? traits::selected : traits::none}));
            }
            control = VStack(HorizontalAlignment::leading(), 6, options);
            break;
        }
        case PickerStyle::Menu: {
            auto binding = index_;
            auto titles = titles_;
            const QString current = selected >= 0 && size_t(selected) < titles_.size() ? titles_[size_t(selected)] : QString();
            auto n = std::make_shared<MenuButtonNode>();
            n->label = Text(current);
            n->items = [binding, titles] {
                std::vector<MenuItem> items;
                const int now = binding.get();
                for (size_t i = 0; i < titles.size(); ++i) {
                    items.push_back(MenuItem::item(titles[i], [binding, i] { binding.set(int(i)); }).checked(int(i) == now));
                }
                return items;
            };
            control = View(n);
            break;
        }
        }
        control = control.accessibility(
            {.label = title_,
             .value = selected >= 0 && size_t(selected) < titles_.size() ? titles_[size_t(selected)] : QString()});
        if (env.labelsHidden || title_.isEmpty()) {
            return control;
        }
        return HStack(m.labelSpacing, {Text(title_), control});
    }

private:
    QString title_;
    Binding<int> index_;
    std::vector<QString> titles_;
};
}  // namespace

View PickerView(QString title, Binding<int> selectedIndex, std::vector<QString> titles) {
    return Make<PickerComponent>(std::move(title), std::move(selectedIndex), std::move(titles));
}

View Slider(Binding<double> value, double minimum, double maximum, std::optional<double> step) {
    auto n = std::make_shared<SliderNode>();
    n->value = std::move(value);
    n->minimum = minimum;
    n->maximum = std::max(minimum, maximum);
    n->step = step;
    return View(n);
}

View HourMinutePicker(Binding<int> minuteOfDay) {
    return Make<HourMinutePickerComponent>(std::move(minuteOfDay));
}

View ProgressView(std::optional<double> fraction, QString label) {
    auto n = std::make_shared<ProgressNode>();
    if (fraction) {
        n->fraction = std::clamp(*fraction, 0.0, 1.0);
    }
    View bar(n);
    if (label.isEmpty()) {
        return bar;
    }
    return VStack(HorizontalAlignment::leading(), 4, {Text(std::move(label)), bar});
}

View Menu(View label, MenuBuilder items) {
    return Menu(std::move(label), std::move(items), Edge::Bottom);
}

View Menu(View label, MenuBuilder items, Edge edge) {
    auto n = std::make_shared<MenuButtonNode>();
    n->label = std::move(label);
    n->items = std::move(items);
    n->edge = edge;
    return View(n).accessibilityAddTraits(traits::button);
}

View Menu(QString title, MenuBuilder items) {
    return Menu(Text(std::move(title)), std::move(items));
}

View Label(QString title, View icon) {
    return HStack(metrics().labelSpacing, {std::move(icon), Text(std::move(title))});
}

View Section(QString header, Views rows, QString footer) {
    Views column;
    if (!header.isEmpty()) {
        column.push_back(Text(std::move(header))
                             .font(Font::system(11, Font::Weight::Semibold))
                             .foregroundStyle(metrics().secondaryText)
                             .padding(EdgeInsets{8, 8, 2, 8})
                             .accessibilityAddTraits(traits::header));
    }
    column.push_back(decorateRows(rows));
    if (!footer.isEmpty()) {
        column.push_back(Text(std::move(footer))
                             .font(Font::system(11))
                             .foregroundStyle(metrics().secondaryText)
                             .padding(EdgeInsets{2, 8, 6, 8}));
    }
    return VStack(HorizontalAlignment::leading(), 0, column).tag(kSectionTag);
}

View List(Views rows) {
    return ScrollView(LazyVStack(HorizontalAlignment::leading(), 0, {decorateRows(rows)}).padding(EdgeInsets{4, 6, 4, 6}));
}

View List(Binding<QVariant> selection, Views rows) {
    std::optional<Binding<QVariant>> s = selection;
    return List(std::move(rows)).environment<ListSelectionKey>(s);
}

View NavigationSplitView(Binding<NavigationSplitViewVisibility> columnVisibility, View sidebar, View detail,
                         ColumnWidth sidebarWidth) {
    return Make<SplitView>(std::move(columnVisibility), std::move(sidebar), std::move(detail), sidebarWidth);
}

View NavigationSplitView(View sidebar, View detail, double sidebarWidth) {
    return HStack(0, {sidebar.frame({.width = sidebarWidth})
                          .frame({.maxHeight = kInfinity, .alignment = Alignment::top()})
                          .background(metrics().sidebarBackground),
                      Divider(), detail.frame({.maxWidth = kInfinity, .maxHeight = kInfinity})});
}

}  // namespace plumloft::viewkit
