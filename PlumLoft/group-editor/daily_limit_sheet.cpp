#include "PlumLoft/group-editor/daily_limit_sheet.h"

#include "PlumLoft/group-editor/editor_kit.h"
#include "PlumLoft/group-editor/limit_sheet_parts.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/ui-kit/design_tokens.h"

namespace plumloft {

using namespace viewkit;

DailyLimitSheet::DailyLimitSheet(DailyLimitForm form, std::function<void(GroupLimitSettings)> onClose)
    : form_(this, std::move(form)), onClose_(std::move(onClose)) {}

View DailyLimitSheet::body() {
    const DailyLimitForm& form = *form_;
    Views band{editorkit::icon(DSIcon::radialTrack, 28).foregroundColor(DSColor::fgSecondary()),
               Text(form.summaryTitle()).font(DSFont::medium16()).foregroundColor(DSColor::fgPrimary())};
    if (const auto detail = form.summaryDetail()) {
        band.push_back(Text(*detail).font(DSFont::regular14()).foregroundColor(DSColor::fgSecondary()));
    }
    Views rows{editorkit::pickerRow(QStringLiteral("Daily opens"), GroupSettingOptions::dailyOpenOptions(),
                                    settingBinding(form_, &GroupLimitSettings::dailyOpenGoalIndex),
                                    form.dailyOpensValueOverride())};
    if (form.showsCustomOpens()) {
        rows.push_back(Make<editorkit::NumberField>(
                           QStringLiteral("Custom"), settingBinding(form_, &GroupLimitSettings::customDailyOpenGoal),
                           DailyLimitForm::kCustomOpensMinimum, DailyLimitForm::kCustomOpensMaximum, QStringLiteral("opens"))
                           .id(QStringLiteral("customOpens")));
    }
    rows.push_back(editorkit::pickerRow(QStringLiteral("Session length"), GroupSettingOptions::unlockTimeOptions(),
                                        settingBinding(form_, &GroupLimitSettings::unlockTimeIndex),
                                        form.sessionLengthValueOverride()));
    if (form.showsCustomSession()) {
        rows.push_back(Make<editorkit::NumberField>(QStringLiteral("Custom"),
                                                    settingBinding(form_, &GroupLimitSettings::customUnlockTimeMinutes), 0,
                                                    DailyLimitForm::kCustomMinutesMaximum, QStringLiteral("minutes"))
                           .id(QStringLiteral("customMinutes")));
        rows.push_back(Make<editorkit::NumberField>(QString(),
                                                    settingBinding(form_, &GroupLimitSettings::customUnlockTimeSeconds), 0,
                                                    DailyLimitForm::kCustomSecondsMaximum, QStringLiteral("seconds"))
                           .id(QStringLiteral("customSeconds")));
        if (form.customUnlockTimeIsZero()) {
            rows.push_back(Text(QStringLiteral("Must be greater than 0"))
                               .font(DSFont::regular12())
                               .foregroundColor(DSColor::fgNegative())
                               .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                               .padding(edges::horizontal, 16));
        }
    }
    rows.push_back(editorkit::rowDivider(16).padding(edges::vertical, 4));
    const auto box = form_.binding();
    rows.push_back(editorkit::pickerRow(QStringLiteral("Full block after"), DailyLimitForm::fullBlockAfterOptions(),
                                        Binding<int>([box] { return box.get().fullBlockAfterSelection(); },
                                                     [box](int index) {
                                                         DailyLimitForm edited = box.get();
                                                         edited.setFullBlockAfterSelection(index);
                                                         box.set(std::move(edited));
                                                     })));
    return limitSheet({.title = QStringLiteral("Daily limit"),
                       .intro = QStringLiteral("Set a daily screen time limit with focused sessions"),
                       .band = std::move(band),
                       .rows = VStack(HorizontalAlignment::leading(), 0, std::move(rows)).padding(edges::vertical, 8)},
                      [this] { onClose_(form_->result()); });
}

}  // namespace plumloft
