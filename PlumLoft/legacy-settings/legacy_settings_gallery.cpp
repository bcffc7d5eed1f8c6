#include "PlumLoft/legacy-settings/legacy_settings_gallery.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/legacy-settings/classic_pickers.h"
#include "PlumLoft/legacy-settings/shield_settings_view.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/classic_setting_rows.h"
#include "PlumLoft/ui-kit/settings_section_view.h"
#include "viewkit/component.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

const QSizeF kPageSize(1180, 780);

// The older pages' background under a column of cards.
View classicBackdrop(View content, const AppConfig& theme) {
    return content.padding(EdgeInsets{0, 12, 12, 12}).frame({.width = 420}).background(*theme.mainThemeBackgroundColor);
}

class ClassicControlsPage final : public Component {
public:
    View body() override {
        const AppConfig& theme = themeOf(environment());
        MenuPickerCustomModel::Config unlock;
        unlock.options = {5, 15, 30, 0};
        unlock.additionalString = QStringLiteral("minutes");
        unlock.customNumber2Range = {0, 59};
        MenuPickerCustomModel::Config opens;
        opens.options = {0, 3, 5, 0};
        opens.additionalString = QStringLiteral("opens");
        opens.defaultText = QStringLiteral("Staying aware.");
        opens.customNumberRange = {1, 998};
        const View pickers = SettingsSectionView(
            QStringLiteral("Pickers"),
            VStack(HorizontalAlignment::center(), 4,
                   {ExpandableSettingTopView(
                        QStringLiteral("Unlock time:"), QStringLiteral("How long an unlock lasts."),
                        MenuPickerCustomView(unlock, unlockRow_.binding(), minutes_.binding(), seconds_.binding())),
                    ExpandableSettingTopView(QStringLiteral("Daily opens:"), QStringLiteral("Opens a day before the block."),
                                             MenuPickerCustomView(opens, opensRow_.binding(), opens_.binding())),
                    ExpandableSettingTopView(
                        QStringLiteral("Pause message:"), QStringLiteral("The text on the pause screen."),
                        MenuPickerStringView(messageRow_.binding(), {QStringLiteral("Breathe"), QStringLiteral("Custom")})),
                    ExpandableSettingTopView(
                        QStringLiteral("Lock timer:"), QStringLiteral("How long the lock waits."),
                        MenuPickerDoubleView(lengthRow_.binding(), {60, 300, 3600, 7200}, QStringLiteral("seconds"))),
                    ExpandableSettingTopView(QStringLiteral("Strict block:"), QStringLiteral("Blocks without a way to unlock."),
                                             SettingToggleView(strict_.binding()))}),
            true, true);
        const View cards =
            VStack(HorizontalAlignment::center(), 0,
                   {SettingsSectionView(QStringLiteral("Collapsed"), Text(QStringLiteral("hidden")), true, false),
                    SettingsSectionView(QStringLiteral("Fixed"),
                                        Text(QStringLiteral("A card that cannot be minimised always shows its content."))
                                            .font(theme.regularMediumFont)
                                            .foregroundStyle(*theme.mainThemeDarkForegroundColor)),
                    ReportBugSectionView(QStringLiteral("Report a bug"),
                                         Text(QStringLiteral("The bug-report card differs only in its title colour."))
                                             .font(theme.regularMediumFont)
                                             .foregroundStyle(*theme.mainThemeDarkForegroundColor),
                                         true, true)});
        return GalleryColumns({{GalleryCard(QStringLiteral("Classic pickers"), classicBackdrop(pickers, theme))},
                               {GalleryCard(QStringLiteral("Classic section cards"), classicBackdrop(cards, theme))}});
    }

private:
    State<qint64> unlockRow_{this, 3};
    State<qint64> minutes_{this, 7};
    State<qint64> seconds_{this, 30};
    State<qint64> opensRow_{this, 0};
    State<qint64> opens_{this, 12};
    State<qint64> messageRow_{this, 0};
    State<qint64> lengthRow_{this, 2};
    State<bool> strict_{this, true};
};

}  // namespace

std::vector<GalleryPage> legacySettingsGalleryPages() {
    return {{QStringLiteral("Classic controls"), kPageSize, [] { return Make<ClassicControlsPage>(); }}};
}

GalleryEntry classicGroupPageGalleryEntry(RizovOdurivState& engine, RizovOdurivGlobalSettings& settings,
                                          PasswordGateManager& gate) {
    const ShieldSettingsServices services{&engine, &settings, requestAccessThrough(gate), {}, nullptr, nullptr};
    return {QStringLiteral("Classic group page"),
            [services] { return Make<ShieldSettingsView>(services, false).frame({.width = 780, .height = 760}); }};
}

}  // namespace plumloft
