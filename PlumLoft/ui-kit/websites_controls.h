#pragma once

// The behaviour of the websites pages' controls (pickers, menu button, number field, day picker, shake), as
// plain code the views call.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "PlumLoft/model/websites_option.h"
#include "shared-core/day_flags.h"
#include "viewkit/binding.h"

namespace plumloft {

// --- Picker row and option list ---

// The value a picker row shows: the override when given, else the label of the first option whose index is the
// selection, else empty text.
QString websitesPickerValueText(const std::vector<WebsitesOption>& options, int selection,
                                const std::optional<QString>& valueOverride);
// The option list's height: 32 a row and 10 more, at most 340 (then it scrolls).
double websitesOptionListHeight(size_t optionCount);

// --- Menu button ---

// One entry of a menu button's menu: an item, or a separator.
struct WebsitesMenuEntry {
    bool isSeparator = false;
    QString title{};
    // None: the item shows no state mark.
    std::optional<bool> isOn{};
    bool isEnabled = true;
    bool isDestructive = false;
    std::function<void()> action{};

    static WebsitesMenuEntry separator() { return WebsitesMenuEntry{true, {}, std::nullopt, true, false, {}}; }
};

// The menu built from the entries on one click. Items are tagged 0, 1, 2 … in item order (separators take no
// tag); `runItem` queues the tagged item's action on the main run loop, so it runs after the menu has closed.
class WebsitesMenu {
public:
    struct Item {
        bool isSeparator = false;
        QString title;
        int tag = -1;
        std::optional<bool> isOn;
        bool isEnabled = true;
        // Drawn in the negative colour: enabled and destructive.
        bool showsDestructive = false;
    };

    explicit WebsitesMenu(const std::vector<WebsitesMenuEntry>& entries);
    const std::vector<Item>& items() const { return items_; }
    // Does nothing for a tag outside the actions.
    void runItem(int tag) const;

private:
    std::vector<Item> items_;
    std::vector<std::function<void()>> actions_;
};

// --- Number field ---

// A number field's text and the bound value it keeps inside a closed range: only the digits 0 to 9 are kept,
// at most six of them; the value takes the typed number clamped into the range; the text shows the value again
// on Return and when the field loses the focus. `shownText` is what the field shows now: a view that keeps its
// text elsewhere makes a model for each step and must hand that text over, or a step that keeps it (gaining the
// focus) would empty the field.
class WebsitesNumberFieldModel {
public:
    WebsitesNumberFieldModel(viewkit::Binding<int> value, int lowerBound, int upperBound, QString shownText = {});

    const QString& text() const { return text_; }
    // The field was shown: it shows the value.
    void showValue();
    // The text changed to `text` (typing, pasting, or the field's own clean-up).
    void applyText(const QString& text);
    void returnPressed() { showValue(); }
    void focusChanged(bool focused);

    static QString cleaned(const QString& text);

private:
    viewkit::Binding<int> value_;
    int lowerBound_;
    int upperBound_;
    QString text_;
};

// --- Day picker ---

// The seven days Sunday first, and their letters ("Su", "M", "T", "W", "Th", "F", "Sa") in every language.
const std::vector<DayFlags>& websitesPickerDays();
const QStringList& websitesDayLetters();
// The locale's full weekday names, Sunday first, for accessibility.
QStringList websitesDayAccessibilityNames();
// The set after a click on `day`: the day removed when present, added when absent; none when that would leave
// no day at all (the click does nothing).
std::optional<DayFlags> websitesDayToggled(DayFlags selected, DayFlags day);

// --- Shake ---

// The sideways offset of a shaken view: 6 × sin(6π × value) points, three swings for each step of 1.
double websitesShakeOffset(double animatableData);

}  // namespace plumloft
