#include "PlumLoft/group-editor/daily_limit_sheet.h"

#include "PlumLoft/group-editor/limit_sheet_parts.h"
#include "PlumLoft/model/group_setting_options.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/websites_fields.h"
#include "PlumLoft/ui-kit/websites_pickers.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

DailyLimitSheet::DailyLimitSheet(DailyLimitForm form, std::function<void(GroupLimitSettings)> onClose,
                                 std::function<void(GroupLimitSettings)> onChange)
    : form_(this, std::move(form)), onClose_(std::move(onClose)), onChange_(std::move(onChange)) {}

View DailyLimitSheet::body() {
    const DailyLimitForm& form = *form_;
    // Every control edits the form through this: the page behind hears of each edit at once.
    const auto state = form_.binding();
    const Binding<DailyLimitForm> box([state] { return state.get(); },
                                      [state, this](DailyLimitForm edited) {
                                          state.set(edited);
                                          if (onChange_) {
                                              onChange_(edited.result());
                                          }
                                      });
    Views band{DSIconView(DSIcon::radialTrack, 28).foregroundColor(DSColor::fgSecondary()),
               Text(form.summaryTitle()).font(DSFont::medium16()).foregroundColor(DSColor::fgPrimary())};
    if (const auto detail = form.summaryDetail()) {
        band.push_back(Text(*detail).font(DSFont::regular14()).foregroundColor(DSColor::fgSecondary()));
    }
    Views rows{WebsitesPickerRow(QStringLiteral("Daily opens"), GroupSettingOptions::dailyOpenOptions(),
                                 settingBinding(box, &GroupLimitSettings::dailyOpenGoalIndex), form.dailyOpensValueOverride())};
    if (form.showsCustomOpens()) {
        rows.push_back(
            WebsitesNumberField(QStringLiteral("Custom"), settingBinding(box, &GroupLimitSettings::customDailyOpenGoal),
                                DailyLimitForm::kCustomOpensMinimum, DailyLimitForm::kCustomOpensMaximum, QStringLiteral("opens"))
                .id(QStringLiteral("customOpens")));
    }
    rows.push_back(WebsitesPickerRow(QStringLiteral("Session length"), GroupSettingOptions::unlockTimeOptions(),
                                     settingBinding(box, &GroupLimitSettings::unlockTimeIndex),
                                     form.sessionLengthValueOverride()));
    if (form.showsCustomSession()) {
        rows.push_back(WebsitesNumberField(QStringLiteral("Custom"),
                                           settingBinding(box, &GroupLimitSettings::customUnlockTimeMinutes), 0,
                                           DailyLimitForm::kCustomMinutesMaximum, QStringLiteral("minutes"))
                           .id(QStringLiteral("customMinutes")));
        rows.push_back(WebsitesNumberField(QString(), settingBinding(box, &GroupLimitSettings::customUnlockTimeSeconds), 0,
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
    rows.push_back(PLRowDivider(16).padding(edges::vertical, 4));
    rows.push_back(WebsitesPickerRow(QStringLiteral("Full block after"), DailyLimitForm::fullBlockAfterOptions(),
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
