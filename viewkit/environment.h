#pragma once

// Values a view inherits from its ancestors: fonts, colours, the enabled flag, control styles, actions such as
// `dismiss`, typed custom values and environment objects. A modifier changes them for its whole subtree;
// presented sheets and popovers inherit the presenter's.

#include <QLocale>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <utility>
#include <vector>

#include "viewkit/style.h"

namespace plumloft {
class ObservableObject;
}

namespace plumloft::viewkit {

class ButtonStyle;
class ToggleStyle;

enum class TextAlignment : uint8_t { Leading, Center, Trailing };
enum class TruncationMode : uint8_t { Head, Middle, Tail };
enum class PickerStyle : uint8_t { Menu, Segmented, Inline };
enum class TextFieldStyle : uint8_t { RoundedBorder, SquareBorder, Plain };
enum class ProgressViewStyle : uint8_t { Linear, Circular };
enum class ControlSize : uint8_t { Mini, Small, Regular, Large };

// A custom value: `struct ThemeKey { using Value = Theme; static Value defaultValue() { ... } };` read with
// `environment.get<ThemeKey>()` and set with `.environment<ThemeKey>(value)`.
template <typename Key>
concept EnvironmentKey = requires {
    Key::defaultValue();
    typename Key::Value;
};

// Whether texts may be selected and copied by the user (`view.textSelection(true)` sets it for a subtree).
struct TextSelectionEnabledKey {
    using Value = bool;
    static Value defaultValue() { return false; }
};

// Closes the nearest presented sheet or popover: `environment().dismiss()`. Two actions are equal when they
// close the same presentation.
class DismissAction {
public:
    DismissAction();
    explicit DismissAction(std::shared_ptr<const std::function<void()>> action) : action_(std::move(action)) {}
    void operator()() const {
        if (*action_) {
            (*action_)();
        }
    }
    bool operator==(const DismissAction& o) const { return action_ == o.action_; }

private:
    std::shared_ptr<const std::function<void()>> action_;
};

class EnvironmentValues {
public:
    EnvironmentValues();

    Font font;
    ShapeStyle foregroundStyle = Color::primary();
    bool isEnabled = true;
    std::optional<int> lineLimit;
    TruncationMode truncationMode = TruncationMode::Tail;
    TextAlignment multilineTextAlignment = TextAlignment::Leading;
    double minimumScaleFactor = 1.0;
    double tracking = 0;
    double lineSpacing = 0;
    bool monospacedDigit = false;
    bool labelsHidden = false;
    ControlSize controlSize = ControlSize::Regular;
    ColorScheme colorScheme = ColorScheme::Light;
    std::shared_ptr<const ButtonStyle> buttonStyle;
    std::shared_ptr<const ToggleStyle> toggleStyle;
    PickerStyle pickerStyle = PickerStyle::Menu;
    TextFieldStyle textFieldStyle = TextFieldStyle::RoundedBorder;
    ProgressViewStyle progressViewStyle = ProgressViewStyle::Linear;
    // Closes the nearest presented sheet or popover; does nothing in a window's own content.
    DismissAction dismiss;
    bool isPresented = false;
    // Dates, times and numbers are shown as this locale writes them.
    QLocale locale;

    template <EnvironmentKey Key>
    typename Key::Value get() const {
        if (auto found = find(typeid(Key))) {
            return *static_cast<const typename Key::Value*>(found);
        }
        return Key::defaultValue();
    }
    template <EnvironmentKey Key>
    void set(typename Key::Value value) {
        using V = typename Key::Value;
        Equality equal = nullptr;
        if constexpr (std::equality_comparable<V>) {
            equal = [](const void* a, const void* b) { return *static_cast<const V*>(a) == *static_cast<const V*>(b); };
        }
        put(typeid(Key), std::make_shared<const V>(std::move(value)), equal);
    }

    // The object of that type placed by `.environmentObject`, or null.
    template <typename T>
    std::shared_ptr<T> object() const {
        return std::static_pointer_cast<T>(findObject(typeid(T)));
    }
    void setObject(std::type_index type, std::shared_ptr<ObservableObject> object);
    std::shared_ptr<ObservableObject> findObject(std::type_index type) const;

    // Equal when a view reading them would see the same: custom values compare by their own `==` where they
    // have one (otherwise by identity), objects by identity. A child component whose environment and inputs
    // are unchanged is not rebuilt.
    bool operator==(const EnvironmentValues& o) const;

private:
    using Equality = bool (*)(const void*, const void*);
    struct Entry {
        std::type_index type;
        std::shared_ptr<const void> value;
        Equality equal;
    };
    const void* find(std::type_index type) const;
    void put(std::type_index type, std::shared_ptr<const void> value, Equality equal);

    std::vector<Entry> values_;
    std::vector<std::pair<std::type_index, std::shared_ptr<ObservableObject>>> objects_;
};

}  // namespace plumloft::viewkit
