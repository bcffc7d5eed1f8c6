#include "PlumLoft/settings-window/global_settings_view.h"

#include "PlumLoft/legacy-settings/classic_pickers.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/classic_passcode_views.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/settings-window/global_settings_model.h"
#include "PlumLoft/settings-window/settings_app_services.h"
#include "PlumLoft/settings-window/system_general_settings_model.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/classic_setting_rows.h"
#include "PlumLoft/ui-kit/settings_section_view.h"
#include "PlumLoft/ui-kit/shortcut_recorder.h"
#include "PlumLoft/ui-kit/shortcut_recorder_view.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "platform/foundation/text_logger.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

// The older pages' pill: the title on a fully rounded fill, the whole pill clickable.
View classicPill(const QString& title, double height, const Color& fill, const Color& text, const Font& font,
                 std::function<void()> action) {
    const View label = Text(title)
                           .font(font)
                           .foregroundColor(text)
                           .padding(edges::horizontal, 24)
                           .frame({.height = height})
                           .background(View(RoundedRectangle(32).fill(fill)))
                           .contentShape(RoundedRectangle(32));
    return handCursor(Button(label, std::move(action)).buttonStyle(buttonstyles::plain()).accessibilityLabel(title));
}

View labelledRow(const AppConfig& theme, const QString& title, View control) {
    return HStack(VerticalAlignment::center(), 8,
                  {Text(title).font(theme.regularMediumFont).foregroundColor(*theme.mainThemeDarkForegroundColor), Spacer(),
                   std::move(control)})
        .padding(edges::vertical, 8);
}

// A status line under a control, with its one helping action when it has one.
View statusLine(const AppConfig& theme, const QString& text, const Color& color, const std::optional<QString>& actionTitle,
                std::function<void()> action) {
    Views row{Text(text).font(theme.regularSmallFont).foregroundColor(color).fixedSize(false, true).layoutPriority(1), Spacer()};
    if (actionTitle) {
        row.push_back(classicPill(*actionTitle, 26, *theme.grayColor, *theme.mainThemeBackgroundColor, theme.regularSmallFont,
                                  std::move(action))
                          .fixedSize());
    }
    return HStack(VerticalAlignment::center(), 8, std::move(row)).padding(edges::bottom, 8);
}

Binding<bool> boolBinding(bool value, std::function<void(bool)> change) {
    return Binding<bool>([value] { return value; }, std::move(change));
}

Binding<qint64> indexBinding(int value, std::function<void(int)> change) {
    return Binding<qint64>([value] { return static_cast<qint64>(value); },
                           [change = std::move(change)](qint64 index) { change(static_cast<int>(index)); });
}

template <typename Table>
std::vector<double> entriesOf(const Table& table) {
    return std::vector<double>(table.begin(), table.end());
}

}  // namespace

GlobalSettingsView::GlobalSettingsView()
    : model_(this, [this] { return std::make_shared<GlobalSettingsModel>(*settings_, *gate_, *services_); }) {}

View GlobalSettingsView::body() {
    const AppConfig& theme = *theme_;
    GlobalSettingsModel* model = model_.get().get();
    Views page{HStack({Text(QStringLiteral("General Settings"))
                           .font(theme.boldLargeFont)
                           .foregroundColor(*theme.mainThemeDarkForegroundColor)
                           .accessibilityAddTraits(traits::header),
                       Spacer()})};
    if (*model->isGranted) {
        page.push_back(HStack(VerticalAlignment::top(), 20,
                              {leftColumn().frame({.maxWidth = kInfinity}), rightColumn().frame({.maxWidth = kInfinity})}));
    }
    return ScrollView(VStack(HorizontalAlignment::leading(), 16, std::move(page))
                          .padding(20)
                          .frame({.maxWidth = kInfinity, .alignment = Alignment::topLeading()}),
                      scrollaxes::vertical, false)
        .background(View(Rectangle().fill(*theme.mainThemeBackgroundColor)).ignoresSafeArea())
        .onAppear([model] { model->pageAppeared(); });
}

View GlobalSettingsView::leftColumn() {
    const AppConfig& theme = *theme_;
    RizovOdurivGlobalSettings& settings = *settings_;
    SettingsAppServices* services = &*services_;
    GlobalSettingsModel* model = model_.get().get();

    Views general;
    general.push_back(labelledRow(
        theme, QStringLiteral("Launch at Login:"),
        SettingToggleView(boolBinding(*settings.launchAtLoginIntended, [model](bool on) { model->setLaunchAtLogin(on); }))));
    if (const auto note = model->launchAtLoginNote()) {
        general.push_back(
            statusLine(theme, note->text, *theme.mainThemeNegativeActionForegroundColor, note->actionTitle, note->action));
    }
    general.push_back(labelledRow(theme, QStringLiteral("Relaunch App After Force Quit:"),
                                  SettingToggleView(boolBinding(*settings.reloadAppAfterForceQuit,
                                                                [model](bool on) { model->setRelaunchAfterForceQuit(on); }))));
    if (const auto line = model->relaunchLine()) {
        general.push_back(statusLine(theme, line->text, *theme.grayColor, line->buttonTitle, line->action));
    }
    general.push_back(ExpandableSettingTopView(
        QStringLiteral("Hide Timer in the Tray:"),
        QStringLiteral("Hides the timer next to the PlumLoft tray icon tracking the unlock time of your app or website."),
        SettingToggleView(boolBinding(*settings.hideUnlockTimer, [model](bool on) { model->setHideUnlockTimer(on); })),
        // The info button's analytics property, the same on every platform.
        QStringLiteral("Hide Timer in Top Menu:")));
    std::vector<QString> hours;
    for (const QString& label : SystemGeneralSettingsModel::startOfDayHourLabels()) {
        hours.push_back(label);
    }
    general.push_back(
        HStack(VerticalAlignment::center(), 8,
               {VStack(HorizontalAlignment::leading(), 2,
                       {Text(QStringLiteral("Start of Day:"))
                            .font(theme.regularMediumFont)
                            .foregroundColor(*theme.mainThemeDarkForegroundColor),
                        Text(QStringLiteral("Determines when daily open counts reset and streaks update."))
                            .font(theme.regularSmallFont)
                            .foregroundColor(*theme.grayColor)
                            .fixedSize(false, true)}),
                Spacer(),
                MenuPickerStringView(
                    indexBinding(*settings.startOfDayHour, [model](int hour) { model->setStartOfDayHour(hour); }), hours)
                    .accessibilityLabel(QStringLiteral("Start of Day"))})
            .padding(edges::vertical, 8));
    if (services->directDownloadShown && services->directDownloadShown()) {
        general.push_back(Make<DirectDownloadSettingView>());
    }
    general.push_back(Make<AddToMenuBarSettingView>());
    general.push_back(ExpandableSettingTopView(QStringLiteral("Show Main Window Shortcut:"),
                                               ShortcutRecorder::rowDescription(settings),
                                               Make<ShortcutRecorderView>(std::make_shared<ShortcutRecorder>(settings))));

    std::vector<QString> countOptions;
    for (const QString& option : GlobalSettingsModel::countOpenOptions()) {
        countOptions.push_back(option);
    }
    const View advanced = ExpandableSettingTopView(
        QStringLiteral("Count opens:"),
        QStringLiteral("If an App Group contains Instagram and TikTok, 'per app' will only increase Instagram opens when you "
                       "open Instagram, not TikTok. With 'per App Group', the count is shared."),
        MenuPickerStringView(
            indexBinding(*settings.countOpenSelectedOptionIndex, [model](int index) { model->selectCountOpens(index); }),
            countOptions));

    const View updates = VStack(
        HorizontalAlignment::leading(), 5,
        {classicPill(QStringLiteral("Check for Updates"), 30, *theme.grayColor, *theme.mainThemeBackgroundColor,
                     theme.regularMediumFont, [model] { model->checkForUpdates(); })
             .padding(EdgeInsets{8, 8, 0, 8}),
         Text(QStringLiteral("Version: ") + GlobalSettingsModel::versionText(services->shortVersion, services->buildVersion))
             .font(theme.regularMediumFont)
             .foregroundColor(*theme.grayColor)
             .padding(edges::horizontal, 8)});

    return VStack(HorizontalAlignment::leading(), 12,
                  {SettingsSectionView(QStringLiteral("General"), VStack(HorizontalAlignment::leading(), 0, std::move(general))),
                   SettingsSectionView(QStringLiteral("Advanced"), advanced), updates});
}

View GlobalSettingsView::quickDisableBox() {
    const AppConfig& theme = *theme_;
    RizovOdurivGlobalSettings& settings = *settings_;
    GlobalSettingsModel* model = model_.get().get();
    View content;
    if (settings.isBlockingDisabled()) {
        content =
            HStack(
                VerticalAlignment::center(), 6,
                {Text(QStringLiteral("Blocking disabled:")).font(theme.regularMediumFont).foregroundColor(*theme.lightGrayColor),
                 Text(model->blockingDisabledMinutesText()).font(theme.regularMediumFont).foregroundColor(Color::blue()),
                 Spacer(),
                 handCursor(Button(Text(QStringLiteral("Cancel"))
                                       .font(theme.regularMediumFont)
                                       .foregroundColor(*theme.mainThemeDarkForegroundColor),
                                   [model] { model->cancelBlockingDisable(); })
                                .buttonStyle(buttonstyles::plain())
                                .accessibilityLabel(QStringLiteral("Cancel")))})
                .padding();
    } else {
        const bool locked = *model->isQuickDisableLocked;
        Views parts{classicPill(QStringLiteral("Disable Blocking: ") + *settings.disableBlockingTimeString, 30, *theme.grayColor,
                                *theme.mainThemeBackgroundColor, theme.regularMediumFont, [model] { model->disableBlocking(); })
                        .disabled(locked)
                        .opacity(locked ? 0.5 : 1)
                        .padding(EdgeInsets{16, 16, 0, 16})};
        if (locked) {
            parts.push_back(Text(model->quickDisableLockedText())
                                .font(theme.regularMediumFont)
                                .foregroundColor(*theme.mainThemeDarkForegroundColor)
                                .padding());
        } else {
            Views rows{
                ExpandableSettingTopView(
                    QStringLiteral("Disable Blocking Time:"),
                    QStringLiteral("Quick Disable temporarily disables all App Group blocking for a set time. This sets how long "
                                   "blocking will be disabled."),
                    MenuPickerDoubleView(indexBinding(*settings.disableBlockingTimesIndex,
                                                      [model](int index) { model->selectDisableBlockingTime(index); }),
                                         entriesOf(RizovOdurivGlobalSettings::disableBlockingTimes), QStringLiteral("seconds"))),
                ExpandableSettingTopView(
                    QStringLiteral("Lock Quick Disable Button:"),
                    QStringLiteral("Adds a countdown timer before Quick Disable button is available. The goal is to discourage "
                                   "Quick Disable without blocking all settings"),
                    SettingToggleView(boolBinding(*settings.lockQuickDisableButtonEnabled,
                                                  [model](bool on) { model->setLockQuickDisableButton(on); }))),
                ExpandableSettingTopView(
                    QStringLiteral("Lock Quick Disable Duration:"),
                    QStringLiteral("How long you will have to wait before the Quick Disable button is available"),
                    MenuPickerDoubleView(indexBinding(*settings.lockQuickDisableTimesIndex,
                                                      [model](int index) { model->selectLockQuickDisableDuration(index); }),
                                         entriesOf(RizovOdurivGlobalSettings::lockQuickDisableTimes),
                                         QStringLiteral("seconds")))};
            parts.push_back(SettingsSectionView(QStringLiteral("Quick Disable"),
                                                VStack(HorizontalAlignment::leading(), 0, std::move(rows)), true, false)
                                .offset(0, -16));
        }
        content = VStack(HorizontalAlignment::leading(), 8, std::move(parts));
    }
    return content.frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(View(RoundedRectangle(16).fill(*theme.lightBackgroundColor)))
        .padding(edges::top, 15);
}

View GlobalSettingsView::rightColumn() {
    const AppConfig& theme = *theme_;
    RizovOdurivGlobalSettings& settings = *settings_;
    GlobalSettingsModel* model = model_.get().get();
    const QString lockExplanation = QStringLiteral(
        "Adds a countdown timer each time settings is opened. The goal is to prevent you from disabling your app blocking "
        "settings.");
    Views rows{
        ExpandableSettingTopView(
            QStringLiteral("Lock Settings Timer:"), lockExplanation,
            SettingToggleView(boolBinding(*settings.lockSettings, [model](bool on) { model->setLockSettings(on); }))),
        ExpandableSettingTopView(
            QStringLiteral("Lock Settings Time:"), lockExplanation,
            MenuPickerDoubleView(
                indexBinding(*settings.lockSettingsTimesIndex, [model](int index) { model->selectLockSettingsTime(index); }),
                entriesOf(RizovOdurivGlobalSettings::lockSettingsTimes), QStringLiteral("seconds"))),
        Make<PasscodeSettingView>(),
        ExpandableSettingTopView(QStringLiteral("Allow Forgot passcode:"),
                                 QStringLiteral("If a passcode is forgotten, you can reset it by wiping your PlumLoft settings."),
                                 SettingToggleView(boolBinding(*settings.allowForgotPasscodeEnabled,
                                                               [model](bool on) { model->setAllowForgotPasscode(on); }))),
        ExpandableSettingTopView(
            QStringLiteral("Re-enable locks when window loses focus"),
            QStringLiteral("When enabled, locks are restored as soon as you switch to another window. When "
                           "disabled, locks remain off until this window is closed."),
            SettingToggleView(boolBinding(*settings.reEnableLockWhenAppLosesFocus,
                                          [model](bool on) { model->setReEnableLockWhenAppLosesFocus(on); }))),
        ExpandableSettingTopView(
            QStringLiteral("Disable 'Quit' in the Tray:"),
            QStringLiteral("Disables the 'Quit PlumLoft' in the tray menu. This adds friction to make it more difficult so "
                           "you don't as easily bypass your blocking precommitments."),
            SettingToggleView(boolBinding(*settings.disableQuit, [model](bool on) { model->setDisableQuit(on); })),
            QStringLiteral("Disable 'Quit' in Top Menu:"))};
    if (*settings.disableQuit) {
        rows.push_back(
            HStack({Spacer(), classicPill(QStringLiteral("Quit"), 35, *theme.grayColor, *theme.mainThemeBackgroundColor,
                                          theme.regularMediumFont, [model] { model->quit(); })
                                  .frame({.width = 120})}));
    }
    return VStack(HorizontalAlignment::leading(), 12,
                  {quickDisableBox(), SettingsSectionView(QStringLiteral("Lock PlumLoft's Settings"),
                                                          VStack(HorizontalAlignment::leading(), 0, std::move(rows)))});
}

// --- Rows of the General section ---

View AddToMenuBarSettingView::body() {
    const AppConfig& theme = *theme_;
    Views parts{HStack(
        VerticalAlignment::top(), 6,
        {Text(QStringLiteral("Tray Icon")).font(theme.regularMediumFont).foregroundColor(*theme.mainThemeDarkForegroundColor),
         // The label is the analytics property of the info toggle, the same on every platform.
         ToggleInfoButton(isExpanded_.binding(), QStringLiteral("Add to Menu Bar"), 12, 0.3)})};
    if (isExpanded_.get()) {
        // Desktops have no one settings page for their tray to send the user to: the icon comes back by itself.
        parts.push_back(Text(QStringLiteral("If the PlumLoft icon is missing from the tray, PlumLoft shows it as a small window "
                                            "at the top right of the screen until the panel has a system tray again."))
                            .font(Font::system(14))
                            .foregroundColor(*theme.lightGrayColor)
                            .fixedSize(false, true));
    }
    return VStack(HorizontalAlignment::leading(), 8, std::move(parts)).padding(edges::vertical, 8);
}

View DirectDownloadSettingView::body() {
    const AppConfig& theme = *theme_;
    SettingsAppServices* services = &*services_;
    return VStack(
               HorizontalAlignment::leading(), 8,
               {Text(QStringLiteral("Download PlumLoft from ") + services->directDownloadDomain)
                    .font(theme.regularMediumFont)
                    .foregroundColor(*theme.mainThemeDarkForegroundColor),
                Text(QStringLiteral("The App Store version won't get further updates. The downloaded version uses your current "
                                    "groups and settings."))
                    .font(Font::system(14))
                    .foregroundColor(*theme.lightGrayColor)
                    .fixedSize(false, true),
                classicPill(QStringLiteral("Download"), 40, *theme.mainThemeForegroundColor, *theme.mainThemeDarkForegroundColor,
                            theme.regularMediumFont,
                            [services] {
                                if (services->openDirectDownload) {
                                    services->openDirectDownload();
                                }
                            })})
        .padding(edges::vertical, 8);
}

}  // namespace plumloft
