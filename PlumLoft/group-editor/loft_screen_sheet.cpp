#include "PlumLoft/group-editor/loft_screen_sheet.h"

#include "PlumLoft/group-editor/editor_kit.h"
#include "PlumLoft/group-editor/limit_sheet_parts.h"
#include "PlumLoft/ui-kit/design_tokens.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct TileStyle {
    double height = 84;
    double radius = 12;
    double outline = 2;
    double spacing = 10;
    double symbolHeight = 24;
    double shrink = 0.7;
};

const TileStyle& tileStyle() {
    static const TileStyle shared;
    return shared;
}

}  // namespace

LoftScreenSheet::LoftScreenSheet(LoftScreenForm form, std::function<void(GroupLimitSettings)> onClose)
    : form_(this, std::move(form)), onClose_(std::move(onClose)) {}

View LoftScreenSheet::pauseRows() {
    const LoftScreenForm& form = *form_;
    if (form.showsBreathingTimes()) {
        return editorkit::pickerRow(QStringLiteral("Breathing Times"), GroupSettingOptions::breathingTimeOptions(),
                                    settingBinding(form_, &GroupLimitSettings::breathingTimeIndex));
    }
    Views rows{editorkit::pickerRow(QStringLiteral("Pause time"), GroupSettingOptions::pauseTimeOptions(),
                                    settingBinding(form_, &GroupLimitSettings::pauseTimeIndex), form.pauseTimeValueOverride())};
    if (form.showsCustomPause()) {
        rows.push_back(Make<editorkit::NumberField>(QStringLiteral("Custom"),
                                                    settingBinding(form_, &GroupLimitSettings::customPauseTime), 0,
                                                    LoftScreenForm::kCustomPauseMaximum, QStringLiteral("seconds"))
                           .id(QStringLiteral("customPause")));
    }
    return VStack(HorizontalAlignment::leading(), 0, std::move(rows));
}

View LoftScreenSheet::reminderRows() {
    const LoftScreenForm& form = *form_;
    Views rows{editorkit::pickerRow(QStringLiteral("Reminder"), GroupSettingOptions::pauseMessageOptions(),
                                    settingBinding(form_, &GroupLimitSettings::pauseMessageIndex))};
    if (form.showsCustomMessage()) {
        const auto box = form_.binding();
        Views message{editorkit::styledField(TextField(QStringLiteral("Your custom message..."),
                                                       Binding<QString>([box] { return box.get().settings.pauseMessageCustom; },
                                                                        [box](QString typed) {
                                                                            LoftScreenForm edited = box.get();
                                                                            edited.setCustomMessage(typed);
                                                                            box.set(std::move(edited));
                                                                        })))
                          .accessibilityLabel(QStringLiteral("Custom message"))};
        if (form.customMessageIsBlank()) {
            message.push_back(
                Text(QStringLiteral("Please enter a message.")).font(DSFont::regular12()).foregroundColor(DSColor::fgNegative()));
        }
        rows.push_back(VStack(HorizontalAlignment::leading(), 6, std::move(message)).padding(EdgeInsets{6, 16, 6, 16}));
    }
    return VStack(HorizontalAlignment::leading(), 0, std::move(rows));
}

View LoftScreenSheet::tile(const GroupSettingOptions::Intervention& intervention) {
    const LoftScreenForm& form = *form_;
    const bool selected = form.isSelected(intervention);
    const QString title = QString::fromUtf8(GroupSettingOptions::interventionTitles[size_t(intervention.index)]);
    const auto box = form_.binding();
    return editorkit::plainButton(
               VStack(HorizontalAlignment::center(), 6,
                      {Image::system(intervention.symbol)
                           .foregroundStyle(selected ? DSColor::fgAccent() : DSColor::fgSecondary())
                           .font(designFont(20, Font::Weight::Medium))
                           .frame({.height = tileStyle().symbolHeight}),
                       Text(title)
                           .font(DSFont::medium14())
                           .foregroundColor(selected ? DSColor::fgAccent() : DSColor::fgPrimary())
                           .lineLimit(1)
                           .minimumScaleFactor(tileStyle().shrink),
                       Text(selected ? form.interventionDetail() : QStringLiteral(" "))
                           .font(DSFont::regular12())
                           .foregroundColor(DSColor::fgAccent())
                           .lineLimit(1)
                           .minimumScaleFactor(tileStyle().shrink)
                           .opacity(selected ? 1 : 0)})
                   .padding(edges::horizontal, 6)
                   .frame({.height = tileStyle().height, .maxWidth = kInfinity})
                   .background(View(RoundedRectangle(tileStyle().radius)).foregroundColor(DSColor::bgTertiary()))
                   .overlay(View(RoundedRectangle(tileStyle().radius)
                                     .strokeBorder(selected ? DSColor::fgAccent() : Color::clear(), tileStyle().outline)))
                   .contentShape(RoundedRectangle(tileStyle().radius)),
               [box, index = intervention.index] {
                   LoftScreenForm edited = box.get();
                   edited.selectIntervention(index);
                   box.set(std::move(edited));
               })
        .accessibilityLabel(title)
        .accessibilityAddTraits(selected ? traits::selected : traits::none);
}

View LoftScreenSheet::interventionRows() {
    const LoftScreenForm& form = *form_;
    Views tiles;
    for (const auto& intervention : GroupSettingOptions::interventions()) {
        tiles.push_back(tile(intervention).id(qint64(intervention.index)));
    }
    const GridItem column = GridItem::flexible(10).withSpacing(tileStyle().spacing);
    Views parts{LazyVGrid({column, column, column}, std::move(tiles), tileStyle().spacing)};
    if (form.showsPasswordRows()) {
        Views passwords{editorkit::pickerRow(QStringLiteral("# of Passwords"), GroupSettingOptions::passwordOptions(),
                                             settingBinding(form_, &GroupLimitSettings::passwordNumberIndex),
                                             form.passwordsValueOverride())};
        if (form.showsCustomPasswords()) {
            passwords.push_back(Make<editorkit::NumberField>(QStringLiteral("Custom"),
                                                             settingBinding(form_, &GroupLimitSettings::customPasswordCount),
                                                             LoftScreenForm::kCustomPasswordsMinimum,
                                                             LoftScreenForm::kCustomPasswordsMaximum, QStringLiteral("passwords"))
                                    .id(QStringLiteral("customPasswords")));
        }
        passwords.push_back(editorkit::toggleRow(QStringLiteral("Increase # of passwords for each Daily Open:"), std::nullopt,
                                                 settingBinding(form_, &GroupLimitSettings::passwordIncreasePerOpen)));
        parts.push_back(VStack(HorizontalAlignment::leading(), 0, std::move(passwords)).padding(edges::horizontal, -16));
    }
    parts.push_back(Text(QStringLiteral("Note: Interventions only apply to websites."))
                        .font(DSFont::regular14())
                        .foregroundColor(DSColor::fgTertiary()));
    return VStack(HorizontalAlignment::leading(), 10, std::move(parts)).padding(EdgeInsets{4, 16, 0, 16});
}

View LoftScreenSheet::body() {
    const LoftScreenForm& form = *form_;
    const auto box = form_.binding();
    const View mode =
        editorkit::segmentedChoice<bool>({{false, QStringLiteral("Mindful pause")}, {true, QStringLiteral("Intervention")}},
                                         Binding<bool>([box] { return box.get().showsInterventions(); },
                                                       [box](bool on) {
                                                           LoftScreenForm edited = box.get();
                                                           edited.setShowsInterventions(on);
                                                           box.set(std::move(edited));
                                                       }))
            .padding(EdgeInsets{8, 16, 4, 16});
    const View rows = VStack(HorizontalAlignment::center(), 8,
                             {mode, pauseRows(), form.showsInterventions() ? interventionRows() : reminderRows()})
                          .padding(edges::bottom, 16);
    return limitSheet({.title = QStringLiteral("Loft screen"),
                       .intro = QStringLiteral("Choose how to stay intentional before unlocking websites"),
                       .width = 480,
                       .height = 600,
                       .band = {editorkit::icon(DSIcon::keyHexagon, 28).foregroundColor(DSColor::fgSecondary()),
                                Text(form.summary())
                                    .foregroundColor(DSColor::fgSecondary())
                                    .font(DSFont::regular16())
                                    .multilineTextAlignment(TextAlignment::Center)
                                    .fixedSize(false, true)
                                    .padding(edges::horizontal, 32)},
                       .bandSpacing = 8,
                       .bandMinHeight = 132,
                       .rows = rows},
                      [this] { onClose_(form_->result()); });
}

}  // namespace plumloft
