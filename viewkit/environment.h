#pragma once

// Values a view inherits from its ancestors: fonts, colours, the enabled flag, control styles, actions such as
// `dismiss`, typed custom values and environment objects. A modifier changes them for its whole subtree;
// presented sheets and popovers inherit the presenter's.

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
    // Run by a text field on Return; set with `.onSubmit`. Inner handlers run first.
    std::vector<std::function<void()>> submitHandlers;
    // Closes the nearest presented sheet or popover; does nothing in a window's own content.
    std::function<void()> dismiss = [] {};
    bool isPresented = false;

    template <EnvironmentKey Key>
    typename Key::Value get() const {
        if (auto found = find(typeid(Key))) {
            return *static_cast<const typename Key::Value*>(found);
        }
        return Key::defaultValue();
    }
    template <EnvironmentKey Key>
    void set(typename Key::Value value) {
        put(typeid(Key), std::make_shared<const typename Key::Value>(std::move(value)));
    }

    // The object of that type placed by `.environmentObject`, or null.
    template <typename T>
    std::shared_ptr<T> object() const {
        return std::static_pointer_cast<T>(findObject(typeid(T)));
    }
    void setObject(std::type_index type, std::shared_ptr<ObservableObject> object);
    std::shared_ptr<ObservableObject> findObject(std::type_index type) const;

private:
    const void* find(std::type_index type) const;
    void put(std::type_index type, std::shared_ptr<const void> value);

    std::vector<std::pair<std::type_index, std::shared_ptr<const void>>> values_;
    std::vector<std::pair<std::type_index, std::shared_ptr<ObservableObject>>> objects_;
};

}  // namespace plumloft::viewkit
