#include "PlumLoft/legacy-settings/menu_picker_custom_model.h"

#include <algorithm>

#include "PlumLoft/legacy-settings/menu_picker_labels.h"
#include "PlumLoft/model/saturating_math.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {

MenuPickerCustomModel::MenuPickerCustomModel(Config config, Bindings bindings)
    : config_(std::move(config)), bindings_(std::move(bindings)) {
    load();
}

std::vector<QString> MenuPickerCustomModel::optionLabels() const {
    std::vector<QString> labels;
    for (size_t row = 0; row < config_.options.size(); ++row) {
        labels.push_back(
            MenuPickerLabels::customPickerLabel(config_.options, row, config_.additionalString, config_.defaultText));
    }
    return labels;
}

bool MenuPickerCustomModel::showsCustomEditor() const {
    return !config_.options.empty() && selection() == static_cast<qint64>(config_.options.size()) - 1;
}

void MenuPickerCustomModel::load() {
    loaded_ = bindings_.customNumber();
    loaded2_ = config_.hasSecondNumber && bindings_.customNumber2 ? bindings_.customNumber2() : 0;
    temp_ = loaded_;
    temp2_ = loaded2_;
    text_ = QString::number(temp_);
    text2_ = QString::number(temp2_);
}

void MenuPickerCustomModel::editorAppeared() {
    load();
}

void MenuPickerCustomModel::refreshFromBindings() {
    const qint64 first = bindings_.customNumber();
    const qint64 second = config_.hasSecondNumber && bindings_.customNumber2 ? bindings_.customNumber2() : 0;
    if (first != loaded_) {
        loaded_ = first;
        temp_ = first;
        text_ = QString::number(first);
        validationMessage_.clear();
    }
    if (second != loaded2_) {
        loaded2_ = second;
        temp2_ = second;
        text2_ = QString::number(second);
        validationMessage_.clear();
    }
}

QString MenuPickerCustomModel::fieldLabel(int field) const {
    if (!config_.hasSecondNumber) {
        return config_.additionalString;
    }
    return field == 0 ? config_.customNumberLabels.first : config_.customNumberLabels.second;
}

const DigitOnlyFormatter::Range& MenuPickerCustomModel::rangeOf(int field) const {
    return field == 0 ? config_.customNumberRange : config_.customNumber2Range;
}

bool MenuPickerCustomModel::setFieldText(int field, const QString& proposed) {
    if (!DigitOnlyFormatter(rangeOf(field)).isPartialStringValid(proposed)) {
        return false;
    }
    (field == 0 ? text_ : text2_) = proposed;
    return true;
}

void MenuPickerCustomModel::commitField(int field) {
    QString& text = field == 0 ? text_ : text2_;
    qint64& temp = field == 0 ? temp_ : temp2_;
    const qint64 loaded = field == 0 ? loaded_ : loaded2_;
    if (text == QString::number(temp)) {
        return;  // nothing typed since the last commit
    }
    if (const auto typed = DigitOnlyFormatter::number(text)) {
        // The stored value stays as it is, even outside the range; a typed one is brought into it.
        const auto& [lower, upper] = rangeOf(field);
        temp = *typed == loaded ? loaded : std::max(lower, std::min(*typed, upper));
        validationMessage_.clear();
    }
    // An empty field keeps its number.
    text = QString::number(temp);
}

void MenuPickerCustomModel::submit() {
    log(LogCategory::GRPS, QStringLiteral("Submit clicked"));
    const qint64 sum = saturatingAdd(temp_, config_.hasSecondNumber ? temp2_ : 0);
    if (sum <= 0) {
        validationMessage_ = QStringLiteral("Must be greater than 0");
        return;
    }
    if (config_.hasSecondNumber && bindings_.setCustomNumbers) {
        bindings_.setCustomNumbers(temp_, temp2_);
    } else {
        bindings_.setCustomNumber(temp_);
        if (config_.hasSecondNumber && bindings_.setCustomNumber2) {
            bindings_.setCustomNumber2(temp2_);
        }
    }
    showSavedMessage_ = true;
    validationMessage_.clear();
    // Each Submit hides the message on its own schedule; none is cancelled.
    RunLoop::main().postAfter(kSavedMessageSeconds, [this, alive = liveness_.watch()] {
        if (!alive.alive()) {
            return;
        }
        showSavedMessage_ = false;
        if (changed_) {
            changed_();
        }
    });
}

}  // namespace plumloft
