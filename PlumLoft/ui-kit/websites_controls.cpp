#include "PlumLoft/ui-kit/websites_controls.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/foundation/run_loop.h"

namespace plumloft {

QString websitesPickerValueText(const std::vector<WebsitesOption>& options, int selection,
                                const std::optional<QString>& valueOverride) {
    if (valueOverride) {
        return *valueOverride;
    }
    const auto match =
        std::find_if(options.begin(), options.end(), [&](const WebsitesOption& o) { return o.index == selection; });
    return match == options.end() ? QString() : match->label;
}

double websitesOptionListHeight(size_t optionCount) {
    return std::min(340.0, 32.0 * double(optionCount) + 10);
}

WebsitesMenu::WebsitesMenu(const std::vector<WebsitesMenuEntry>& entries) {
    for (const WebsitesMenuEntry& entry : entries) {
        if (entry.isSeparator) {
            items_.push_back(Item{true, {}, -1, std::nullopt, false, false});
            continue;
        }
        items_.push_back(
            Item{false, entry.title, int(actions_.size()), entry.isOn, entry.isEnabled, entry.isEnabled && entry.isDestructive});
        actions_.push_back(entry.action);
    }
}

void WebsitesMenu::runItem(int tag) const {
    if (tag < 0 || tag >= int(actions_.size()) || !actions_[size_t(tag)]) {
        return;
    }
    RunLoop::main().post(actions_[size_t(tag)]);
}

WebsitesNumberFieldModel::WebsitesNumberFieldModel(viewkit::Binding<int> value, int lowerBound, int upperBound, QString shownText)
    : value_(std::move(value)), lowerBound_(lowerBound), upperBound_(upperBound), text_(std::move(shownText)) {}

QString WebsitesNumberFieldModel::cleaned(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9') && digits.size() < 6) {
            digits += c;
        }
    }
    return digits;
}

void WebsitesNumberFieldModel::showValue() {
    text_ = QString::number(value_.get());
}

void WebsitesNumberFieldModel::applyText(const QString& text) {
    const QString digits = cleaned(text);
    if (digits != text) {
        applyText(digits);  // as the field does when its cleaned text is set
        return;
    }
    text_ = text;
    if (digits.isEmpty()) {
        return;
    }
    bool ok = false;
    const int number = digits.toInt(&ok);
    if (!ok || number == value_.get()) {
        return;
    }
    value_.set(std::clamp(number, lowerBound_, upperBound_));
}

void WebsitesNumberFieldModel::focusChanged(bool focused) {
    if (!focused) {
        showValue();
    }
}

const std::vector<DayFlags>& websitesPickerDays() {
    static const std::vector<DayFlags> days = {DayFlags::sunday,   DayFlags::monday, DayFlags::tuesday, DayFlags::wednesday,
                                               DayFlags::thursday, DayFlags::friday, DayFlags::saturday};
    return days;
}

const QStringList& websitesDayLetters() {
    static const QStringList letters = {QStringLiteral("Su"), QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"),
                                        QStringLiteral("Th"), QStringLiteral("F"), QStringLiteral("Sa")};
    return letters;
}

QStringList websitesDayAccessibilityNames() {
    const QLocale locale;
    QStringList names;
    names << locale.dayName(7, QLocale::LongFormat);  // Qt counts Monday as 1 and Sunday as 7
    for (int day = 1; day <= 6; ++day) {
        names << locale.dayName(day, QLocale::LongFormat);
    }
    return names;
}

std::optional<DayFlags> websitesDayToggled(DayFlags selected, DayFlags day) {
    DayFlags next = selected;
    if (selected.contains(day)) {
        next.remove(day);
    } else {
        next.insert(day);
    }
    if (next.isEmpty()) {
        return std::nullopt;
    }
    return next;
}

double websitesShakeOffset(double animatableData) {
    return 6 * std::sin(6 * std::numbers::pi * animatableData);
}

}  // namespace plumloft
