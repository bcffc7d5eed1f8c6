#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "PlumLoft/legacy-settings/digit_only_formatter.h"
#include "platform/foundation/liveness.h"

namespace plumloft {

// The classic whole-number picker: a menu of values whose last row opens an inline editor of one number (or
// two, such as minutes and seconds). The editor's fields take only numbers inside their ranges; "Submit" writes
// them when their sum is above 0. What is shown of a stored value is never clamped: a number outside a field's
// range stays as it is until the user types another one. Main thread only.
class MenuPickerCustomModel {
public:
    struct Config {
        // The row values; the last one stands for "Custom..." and is never shown as a value.
        std::vector<qint64> options;
        // The unit after each value, and the single field's label.
        QString additionalString;
        // The labels of the two fields when there are two.
        std::pair<QString, QString> customNumberLabels{QStringLiteral("minutes"), QStringLiteral("seconds")};
        std::optional<QString> defaultText;
        DigitOnlyFormatter::Range customNumberRange{0, std::numeric_limits<qint64>::max()};
        DigitOnlyFormatter::Range customNumber2Range{0, std::numeric_limits<qint64>::max()};
        bool hasSecondNumber = false;
    };
    // The caller's values. When `setCustomNumbers` is given, Submit writes both numbers in one call (so that one
    // settings-lock request covers both); otherwise it calls the two setters in turn.
    struct Bindings {
        std::function<qint64()> selection;
        std::function<void(qint64)> setSelection;
        std::function<qint64()> customNumber;
        std::function<void(qint64)> setCustomNumber;
        std::function<qint64()> customNumber2;
        std::function<void(qint64)> setCustomNumber2;
        std::function<void(qint64, qint64)> setCustomNumbers;
    };

    static constexpr double kSavedMessageSeconds = 3.0;

    MenuPickerCustomModel(Config config, Bindings bindings);

    std::vector<QString> optionLabels() const;
    qint64 selection() const { return bindings_.selection(); }
    void choose(qint64 row) { bindings_.setSelection(row); }
    // The editor shows while the last row is chosen.
    bool showsCustomEditor() const;
    // The editor came into view: its fields show the bound numbers.
    void editorAppeared();
    // Call when the view redraws: a bound number changed elsewhere shows in its field and clears the message.
    void refreshFromBindings();

    // Fields: 0 the first number, 1 the second.
    bool hasSecondField() const { return config_.hasSecondNumber; }
    QString fieldLabel(int field) const;
    const QString& fieldText(int field) const { return field == 0 ? text_ : text2_; }
    // A keystroke: accepted only when the formatter accepts the text it leaves.
    bool setFieldText(int field, const QString& proposed);
    // The field ends editing: a typed number is brought into the field's range; an untouched one stays as loaded.
    void commitField(int field);
    qint64 tempCustomNumber() const { return temp_; }
    qint64 tempCustomNumber2() const { return temp2_; }

    void submit();
    // Told when the model changes by itself (the saved message hides), so that a view can redraw.
    void setOnChange(std::function<void()> changed) { changed_ = std::move(changed); }
    bool showSavedMessage() const { return showSavedMessage_; }
    const QString& validationMessage() const { return validationMessage_; }

private:
    const DigitOnlyFormatter::Range& rangeOf(int field) const;
    void load();

    Config config_;
    Bindings bindings_;
    qint64 temp_ = 0;
    qint64 temp2_ = 0;
    QString text_;
    QString text2_;
    // The bound numbers as last loaded, to tell what changed.
    qint64 loaded_ = 0;
    qint64 loaded2_ = 0;
    bool showSavedMessage_ = false;
    QString validationMessage_;
    std::function<void()> changed_;
    LivenessToken liveness_;
};

}  // namespace plumloft
