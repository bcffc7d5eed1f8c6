#pragma once

// Controls and containers built on the primitives: buttons, toggles, text entry, pickers, sliders, the time
// picker, progress, menus, lists and the two-column split view. Their looks come from styles in the
// environment; custom styles build a body from the control's configuration.

#include "viewkit/views.h"

namespace plumloft::viewkit {

struct ButtonConfiguration {
    View label;
    bool isPressed = false;
    ButtonRole role = ButtonRole::Normal;
};

class ButtonStyle {
public:
    virtual ~ButtonStyle() = default;
    virtual View makeBody(const ButtonConfiguration& configuration, const EnvironmentValues& environment) const = 0;
};

namespace buttonstyles {
// The push button of the desktop: a light bezel, or the accent colour for the default button.
std::shared_ptr<const ButtonStyle> bordered();
std::shared_ptr<const ButtonStyle> borderedProminent();
// The label alone; pressed labels dim.
std::shared_ptr<const ButtonStyle> plain();
std::shared_ptr<const ButtonStyle> borderless();
std::shared_ptr<const ButtonStyle> link();
// The pop-up button of menus and menu pickers: the label and a chevron on a bezel.
std::shared_ptr<const ButtonStyle> menu();
}  // namespace buttonstyles

// Runs `action` on a click (press and release inside), or on its keyboard shortcut. A disabled button does
// nothing.
View Button(QString title, std::function<void()> action, ButtonRole role = ButtonRole::Normal);
View Button(View label, std::function<void()> action, ButtonRole role = ButtonRole::Normal);

struct ToggleConfiguration {
    View label;
    Binding<bool> isOn;
    bool labelHidden = false;
};

class ToggleStyle {
public:
    virtual ~ToggleStyle() = default;
    virtual View makeBody(const ToggleConfiguration& configuration, const EnvironmentValues& environment) const = 0;
};

namespace togglestyles {
std::shared_ptr<const ToggleStyle> checkbox();
std::shared_ptr<const ToggleStyle> switchStyle();
std::shared_ptr<const ToggleStyle> button();
}  // namespace togglestyles

View Toggle(QString title, Binding<bool> isOn);
View Toggle(View label, Binding<bool> isOn);

// A single-line field. Return runs the `onSubmit` actions of its ancestors. A drawing host puts a real line
// edit in its frame.
View TextField(QString placeholder, Binding<QString> text);
View SecureField(QString placeholder, Binding<QString> text);
// A multi-line editor that takes the space offered; Return inserts a line break.
View TextEditor(Binding<QString> text, QString placeholder = {});

template <typename T>
struct PickerOption {
    T value;
    QString title;
};

// A picker over titled options: a pop-up menu with a check mark on the selection, or segments.
View PickerView(QString title, Binding<int> selectedIndex, std::vector<QString> titles);
template <typename T>
View Picker(QString title, Binding<T> selection, std::vector<PickerOption<T>> options) {
    std::vector<QString> titles;
    for (const auto& o : options) {
        titles.push_back(o.title);
    }
    auto shared = std::make_shared<std::vector<PickerOption<T>>>(std::move(options));
    Binding<int> index(
        [selection, shared] {
            const T current = selection.get();
            for (size_t i = 0; i < shared->size(); ++i) {
                if ((*shared)[i].value == current) {
                    return int(i);
                }
            }
            return -1;
        },
        [selection, shared](int i) {
            if (i >= 0 && size_t(i) < shared->size()) {
                selection.set((*shared)[i].value);
            }
        });
    return PickerView(std::move(title), index, std::move(titles));
}

// A horizontal slider; arrow keys move it by `step` (or a twentieth of the range) while it has focus.
View Slider(Binding<double> value, double minimum = 0, double maximum = 1, std::optional<double> step = std::nullopt);

// Hours and minutes as focusable fields (minute of the day, 0 to 1439): arrows step the focused field, typed
// digits replace it. Where the environment's locale writes a 12-hour clock, the hour runs from 12 to 11 and a
// third field holds the day period (its marker's first letter or an arrow switches it).
View HourMinutePicker(Binding<int> minuteOfDay);

// Linear progress of `fraction` (0 to 1), or an indeterminate one when absent.
View ProgressView(std::optional<double> fraction = std::nullopt, QString label = {});

// A button that opens a pop-up menu built when it opens.
View Menu(View label, MenuBuilder items);
// A menu that opens off the button's `edge` (top or bottom) when the screen has room there, else off the other.
View Menu(View label, MenuBuilder items, Edge edge);
View Menu(QString title, MenuBuilder items);

// A title with an icon before it.
View Label(QString title, View icon);

// A section of a list: a header, its rows, a footer.
View Section(QString header, Views rows, QString footer = {});
// Rows in a scrolling column, made lazily as they come into view (see LazyVStack). With a selection, a row
// tagged with `.tag(value)` is selected by a click and drawn highlighted.
View List(Views rows);
View List(Binding<QVariant> selection, Views rows);
template <typename T>
View List(Binding<std::optional<T>> selection, Views rows) {
    Binding<QVariant> erased(
        [selection] {
            auto v = selection.get();
            return v ? QVariant::fromValue(*v) : QVariant();
        },
        [selection](QVariant v) { selection.set(v.isValid() ? std::optional<T>(v.value<T>()) : std::nullopt); });
    return List(erased, std::move(rows));
}

// A sidebar column beside the detail, which takes the rest of the width.
View NavigationSplitView(View sidebar, View detail, double sidebarWidth = 220);

// Which columns of a split view show.
enum class NavigationSplitViewVisibility : uint8_t { Automatic, All, DoubleColumn, DetailOnly };
// How wide a column may be made, in points; it starts at `ideal`.
struct ColumnWidth {
    double min = 150;
    double ideal = 220;
    double max = 400;
    bool operator==(const ColumnWidth&) const = default;
};
// The two-column split view whose sidebar the user can hide (through `columnVisibility`) and resize by
// dragging the divider between `sidebarWidth.min` and `.max`. The sidebar comes and goes from the leading
// edge when the visibility changes inside withAnimation.
View NavigationSplitView(Binding<NavigationSplitViewVisibility> columnVisibility, View sidebar, View detail,
                         ColumnWidth sidebarWidth = {});

}  // namespace plumloft::viewkit
