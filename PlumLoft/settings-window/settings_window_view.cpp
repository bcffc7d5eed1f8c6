#include "PlumLoft/settings-window/settings_window_view.h"

#include "PlumLoft/account-ui/sign_in_panel_view.h"
#include "PlumLoft/browser/permissions_status.h"
#include "PlumLoft/browser/system_browser_access.h"
#include "PlumLoft/browser/trimly_extension.h"
#include "PlumLoft/cloud/account_session.h"
#include "PlumLoft/legacy-settings/permissions_view.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/settings-lock/settings_gate_view.h"
#include "PlumLoft/settings-window/global_settings_model.h"
#include "PlumLoft/settings-window/settings_app_services.h"
#include "PlumLoft/settings-window/system_general_settings_model.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/browser_connection_banner.h"
#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/shortcut_recorder.h"
#include "PlumLoft/ui-kit/shortcut_recorder_view.h"
#include "PlumLoft/ui-kit/system_browser_card.h"
#include "PlumLoft/ui-kit/system_controls.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"
#include "platform/workspace/desktop_settings.h"
#include "viewkit/animation.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

constexpr double kSidebarWidth = 200;

const Font& designFontOf(double size, Font::Weight weight) {
    // A handful of sizes; each built once.
    static std::map<std::pair<double, int>, Font> fonts;
    const auto key = std::make_pair(size, static_cast<int>(weight));
    auto found = fonts.find(key);
    if (found == fonts.end()) {
        found = fonts.emplace(key, designFont(size, weight)).first;
    }
    return found->second;
}

View pillButton(const QString& title, std::function<void()> action) {
    return Button(title, std::move(action)).buttonStyle(SystemSmallPillStyle()).cursor(CursorShape::PointingHand);
}

View caption(const QString& text) {
    return PLCaps(text, DSColor::fgSecondary()).padding(edges::top, 8);
}

View toggleRow(const QString& title, const std::optional<QString>& subtitle, bool value, std::function<void(bool)> change) {
    return PLToggleRow(title, subtitle, std::nullopt, Binding<bool>([value] { return value; }, std::move(change)));
}

// For someone whose tray icon went missing: where it comes back, with the desktop's own panel settings one press
// away where this desktop has a program for them.
View panelHelpRow(Workspace* workspace) {
    const std::optional<InstalledApplication> program =
        workspace ? desktopSettingsApplication(*workspace, DesktopSettingsPane::panel) : std::nullopt;
    QString help = QStringLiteral(
        "If the PlumLoft icon is missing from the panel, bring it back in the panel's settings. While the panel has no "
        "place for status icons, PlumLoft shows its icon in a small window at the top right of the screen.");
    if (!program) {
        help += QStringLiteral(" This computer's desktop has no panel settings PlumLoft can open.");
        return SystemValueRow(QStringLiteral("Add to the panel"), help, EmptyView());
    }
    return SystemValueRow(QStringLiteral("Add to the panel"), help,
                          pillButton(QStringLiteral("Open Panel Settings"), [workspace, location = program->location] {
                              log(LogCategory::SETT, QStringLiteral("Open Panel Settings clicked"));
                              workspace->openApplication(location, {}, {}, [location](const QString& error) {
                                  if (!error.isEmpty()) {
                                      log(LogCategory::SETT,
                                          QStringLiteral("Panel settings did not open (%1): %2").arg(location, error));
                                  }
                              });
                          }));
}

void postCheckForUpdates() {
    NotificationCenter::defaultCenter().post(QString::fromLatin1(GlobalSettingsModel::kCheckForUpdatesNotification));
}

}  // namespace

// --- Cards ---

View SystemSettingsCard(Views content) {
    return VStack(HorizontalAlignment::leading(), 0, std::move(content))
        .padding(edges::vertical, 2)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(View(RoundedRectangle(16).fill(DSColor::bgSecondary())));
}

View SystemCardDivider() {
    return PLRowDivider(16);
}

View SystemStatusNote(const QString& text, const QString& actionTitle, std::function<void()> action) {
    return HStack(VerticalAlignment::center(), 12,
                  {Text(text)
                       .font(designFontOf(13, Font::Weight::Regular))
                       .foregroundColor(DSColor::fgWarning())
                       .fixedSize(false, true)
                       .layoutPriority(1),
                   Spacer(12), pillButton(actionTitle, std::move(action)).fixedSize()})
        .padding(EdgeInsets{0, 16, 12, 12});
}

// --- Window ---

View SettingsWindowView::body() {
    SystemSettingsWindowController* controller = &*controller_;
    PasswordGateManager* gate = &*gate_;
    View content;
    if (*controller->isUnlocked) {
        content = Make<SystemSettingsPane>(*controller->section).id(sectionRawValue(*controller->section));
    } else {
        content = Make<SystemSettingsGateView>(SystemSettingsGateModel::Window{[controller] { return controller->isWindowKey(); },
                                                                               [controller] { controller->closeWindow(); }});
    }
    const bool showsKivoLock = *controller->isUnlocked && *gate->showKivoLockPrompt;
    const View closeButton = Button(QStringLiteral("Close"), [controller] { controller->closeWindow(); })
                                 .keyboardShortcut(QStringLiteral("w"))
                                 .frame(0, 0)
                                 .opacity(0)
                                 .accessibilityHidden();
    return ZStack({closeButton, HStack(VerticalAlignment::center(), 0,
                                       {sidebar(), View(Rectangle().fill(Color::white(1.0, 0.07))).frame({.width = 1}),
                                        content.frame({.maxWidth = kInfinity, .maxHeight = kInfinity})})})
        .frame({.minWidth = 880, .maxWidth = kInfinity, .minHeight = 600, .maxHeight = kInfinity})
        .background(View(Rectangle().fill(DSColor::bgPrimary())).ignoresSafeArea())
        .sheet(
            Binding<bool>([showsKivoLock] { return showsKivoLock; },
                          [gate](bool shown) {
                              if (!shown) {
                                  gate->cancel();
                              }
                          }),
            [gate] { return SystemKivoLockPrompt(*gate->kivoLockTitle, *gate->kivoLockMessage, [gate] { gate->cancel(); }); },
            [gate] { gate->cancel(); });
}

View SettingsWindowView::sidebar() {
    SystemSettingsWindowController* controller = &*controller_;
    Views rows{Spacer().frame({.height = 52})};
    for (const SystemSettingsSection section : allSystemSettingsSections()) {
        const bool selected = *controller->section == section;
        const View label = Text(sectionTitle(section))
                               .font(designFontOf(14, Font::Weight::Medium))
                               .foregroundColor(selected ? DSColor::fgPrimary() : DSColor::fgPrimary().opacity(0.84))
                               .padding(edges::horizontal, 10)
                               .frame({.maxWidth = kInfinity, .minHeight = 34, .alignment = Alignment::leading()})
                               .background(View(RoundedRectangle(8).fill(selected ? DSColor::bgSecondary() : Color::clear())))
                               .contentShape(Rectangle());
        View row = Button(label, [controller, section] { controller->section.set(section); })
                       .buttonStyle(buttonstyles::plain())
                       .cursor(CursorShape::PointingHand)
                       .accessibilityLabel(sectionTitle(section));
        if (selected) {
            row = row.accessibilityAddTraits(traits::selected);
        }
        rows.push_back(row);
    }
    rows.push_back(Spacer());
    return VStack(HorizontalAlignment::leading(), 2, std::move(rows))
        .padding(edges::horizontal, 10)
        .frame({.width = kSidebarWidth, .maxHeight = kInfinity})
        .background(View(Rectangle().fill(Color::rgb(22 / 255.0, 22 / 255.0, 22 / 255.0))).ignoresSafeArea());
}

// --- Pane ---

View SystemSettingsPane::body() {
    SystemSettingsWindowController* controller = &*controller_;
    SettingsAppServices* services = &*services_;
    const SystemSettingsSection section = section_;
    Views heading{Text(sectionTitle(section)).font(designFontOf(22, Font::Weight::Medium)).foregroundColor(DSColor::fgPrimary()),
                  Spacer()};
    if (section == SystemSettingsSection::browsers) {
        heading.push_back(Button(Text(QStringLiteral("Check again"))
                                     .font(designFontOf(14, Font::Weight::Medium))
                                     .foregroundColor(DSColor::fgAccent()),
                                 [services] {
                                     if (services->browserAccess) {
                                         services->browserAccess->refresh();
                                     }
                                     if (services->companionExtension) {
                                         services->companionExtension->refresh();
                                     }
                                 })
                              .buttonStyle(buttonstyles::plain())
                              .cursor(CursorShape::PointingHand)
                              .accessibilityLabel(QStringLiteral("Check again")));
    }
    const View content = VStack(HorizontalAlignment::leading(), 16,
                                {HStack(VerticalAlignment::firstTextBaseline(), 0, std::move(heading)), page()})
                             .padding(EdgeInsets{52, 56, 40, 56})
                             .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()});
    return ScrollViewReader([controller, content, section](const ScrollViewProxy& proxy) {
        const auto scrollIfNeeded = [controller, proxy, section] {
            if (!*controller->scrollTarget) {
                return;
            }
            // After this turn, once the page is laid out. The request is spent either way.
            RunLoop::main().post([controller, proxy, section] {
                if (!*controller->scrollTarget) {
                    return;
                }
                if (section == SystemSettingsSection::general) {
                    log(LogCategory::SETT, QStringLiteral("Settings window scrolls to the protection options"));
                    withAnimation(Animation::easeInOut(0.25),
                                  [&] { proxy.scrollTo(QString::fromLatin1(kProtectionAnchorId), UnitPoint::top()); });
                }
                controller->scrollTarget.set(std::nullopt);
            });
        };
        return ScrollView(content)
            .onAppear(scrollIfNeeded)
            .onChange<bool>(controller->scrollTarget->has_value(),
                            [scrollIfNeeded](const bool&, const bool&) { scrollIfNeeded(); });
    });
}

View SystemSettingsPane::page() {
    switch (section_) {
    case SystemSettingsSection::general:
        return Make<SystemGeneralSettings>();
    case SystemSettingsSection::browsers: {
        Views parts;
        if (services_->browserAccess) {
            parts.push_back(Make<SystemBrowserAccessList>(services_->browserAccess));
        }
        if (services_->companionExtension) {
            parts.push_back(Make<TrimlySettingsCard>(services_->companionExtension, services_->workspace));
        }
        if (services_->browserPermissions) {
            parts.push_back(Make<BrowserPermissionsCard>(services_->browserPermissions));
        }
        constexpr double kSpacing = 24;
        return Make<BrowserConnectionBanner>(services_->browserConnection,
                                             VStack(HorizontalAlignment::leading(), kSpacing, std::move(parts)), EdgeInsets{},
                                             kSpacing);
    }
    case SystemSettingsSection::advanced:
        return Make<SystemAdvancedSettings>();
    case SystemSettingsSection::about:
        return Make<SystemAboutSettings>();
    }
    return EmptyView();
}

// --- General ---

View SystemGeneralSettings::body() {
    RizovOdurivGlobalSettings& settings = *settings_;
    SettingsAppServices* services = &*services_;
    auto model = std::make_shared<SystemGeneralSettingsModel>(settings, *gate_, *services);
    Views page;

    if (services->directDownloadShown && services->directDownloadShown()) {
        page.push_back(SystemSettingsCard(
            {SystemValueRow(QStringLiteral("Download PlumLoft from ") + services->directDownloadDomain,
                            QStringLiteral("The App Store version won't get further updates. The downloaded version uses your "
                                           "current groups and settings."),
                            pillButton(QStringLiteral("Download"), [services] {
                                if (services->openDirectDownload) {
                                    services->openDirectDownload();
                                }
                            }))}));
    }

    Views general;
    general.push_back(toggleRow(QStringLiteral("Launch at login"),
                                services->loginItemLocation.isEmpty()
                                    ? std::nullopt
                                    : std::optional<QString>(QStringLiteral("Starts from ") + services->loginItemLocation),
                                *settings.launchAtLoginIntended, [model](bool on) {
                                    model->applyUnlessKivoLocked(on, [model](bool value) { model->setLaunchAtLogin(value); });
                                }));
    if (const auto note = model->launchAtLoginNote()) {
        general.push_back(SystemStatusNote(note->text, note->actionTitle, note->action));
    }
    general.push_back(SystemCardDivider());
    general.push_back(
        toggleRow(QStringLiteral("Relaunch after force quit"), std::nullopt, *settings.reloadAppAfterForceQuit, [model](bool on) {
            model->applyUnlessKivoLocked(on, [model](bool value) { model->setRelaunchAfterForceQuit(value); });
        }));
    if (const auto note = model->relaunchNote()) {
        general.push_back(SystemStatusNote(note->text, note->actionTitle, note->action));
    }
    general.push_back(SystemCardDivider());
    general.push_back(toggleRow(QStringLiteral("Hide timer in the tray"), std::nullopt, *settings.hideUnlockTimer,
                                [model](bool on) { model->setHideUnlockTimer(on); }));
    general.push_back(SystemCardDivider());
    general.push_back(SystemValueRow(
        QStringLiteral("Start of day"), QStringLiteral("Determines when daily open counts reset and streaks update."),
        SystemMenuPicker(QStringLiteral("Start of day"), SystemGeneralSettingsModel::startOfDayHourLabels(),
                         *settings.startOfDayHour, [model](int hour) { model->setStartOfDayHour(hour); })));
    general.push_back(SystemCardDivider());
    general.push_back(SystemValueRow(QStringLiteral("Show main window shortcut"), ShortcutRecorder::rowDescription(settings),
                                     Make<ShortcutRecorderView>(std::make_shared<ShortcutRecorder>(settings))));
    general.push_back(SystemCardDivider());
    general.push_back(panelHelpRow(services->workspace));
    if (const QString& desktop = *services->thisDesktop; !desktop.isEmpty()) {
        const ThisDesktopRow row =
            thisDesktopRow(desktop, *services->shellExtensionOff && services->enableShellExtension, *extensionRequest_);
        View turnOn = EmptyView();
        if (row.offersTurnOn) {
            // GNOME Shell answers over the bus, possibly after this window closed: only a live page hears it.
            turnOn = pillButton(QStringLiteral("Turn On Extension"),
                                turnOnShellExtension(extensionRequest_.binding(), std::weak_ptr<const bool>(*alive_),
                                                     services->enableShellExtension))
                         .disabled(!row.turnOnEnabled);
        }
        general.push_back(SystemCardDivider());
        general.push_back(SystemValueRow(QStringLiteral("This desktop"), row.text, std::move(turnOn)));
    }
    page.push_back(SystemSettingsCard(std::move(general))
                       .onChange<bool>(*settings.reloadAppAfterForceQuit,
                                       [model](const bool&, const bool&) { model->storeRelaunchSetting(); }));

    page.push_back(caption(QStringLiteral("Protection")).id(QString::fromLatin1(kProtectionAnchorId)));
    Views protection;
    protection.push_back(toggleRow(QStringLiteral("Disable Quit in the tray"),
                                   QStringLiteral("Disables 'Quit PlumLoft' in the tray menu."), *settings.disableQuit,
                                   [model](bool on) { model->setDisableQuit(on); }));
    if (*settings.disableQuit) {
        protection.push_back(SystemCardDivider());
        protection.push_back(SystemValueRow(QStringLiteral("Quit PlumLoft"), std::nullopt,
                                            pillButton(QStringLiteral("Quit"), [model] { model->quitNow(); })));
    }
    protection.push_back(SystemCardDivider());
    auto confirms = confirmsUninstall_.binding();
    if (services->packageRemovalCommand) {
        protection.push_back(
            SystemValueRow(QStringLiteral("Uninstall PlumLoft"),
                           QStringLiteral("PlumLoft was installed with the package manager. Quit PlumLoft, then run this in a "
                                          "terminal: it removes PlumLoft's files from your home folder, then the package."),
                           Text(*services->packageRemovalCommand)
                               .font(designFontOf(13, Font::Weight::Regular))
                               .foregroundColor(DSColor::fgSecondary())
                               .textSelection()));
    } else {
        protection.push_back(SystemValueRow(QStringLiteral("Uninstall PlumLoft"),
                                            QStringLiteral("Stops blocking on this computer and moves PlumLoft to the Trash."),
                                            pillButton(QStringLiteral("Uninstall"), [model, confirms] {
                                                if (model->uninstallClicked()) {
                                                    confirms.set(true);
                                                }
                                            })));
    }
    protection.push_back(SystemCardDivider());
    protection.push_back(
        toggleRow(QStringLiteral("Re-enable locks when window loses focus"),
                  QStringLiteral("When enabled, locks are restored as soon as you switch to another window. When "
                                 "disabled, locks remain off until this window is closed."),
                  *settings.reEnableLockWhenAppLosesFocus, [model](bool on) { model->setReEnableLockWhenAppLosesFocus(on); }));
    page.push_back(SystemSettingsCard(std::move(protection)));

    if (const auto session = services->account ? services->account() : nullptr) {
        page.push_back(caption(QStringLiteral("Account")));
        page.push_back(SystemSettingsCard({Make<SystemAccountRow>(session, services->hasKeyWindow)}));
    }

    return VStack(HorizontalAlignment::leading(), 16, std::move(page))
        .alert(QStringLiteral("Uninstall PlumLoft?"), confirmsUninstall_.binding(),
               {AlertButton::destructive(QStringLiteral("Uninstall"), [model] { model->uninstallConfirmed(); }),
                AlertButton::cancel(QStringLiteral("Cancel"), [model] { model->uninstallCanceled(); })},
               QStringLiteral("Blocking on this computer stops and PlumLoft moves to the Trash."));
}

// --- Account ---

SystemAccountRow::SystemAccountRow(std::shared_ptr<AccountSession> session, std::function<bool()> hasKeyWindow)
    : session_(this, std::move(session)), hasKeyWindow_(std::move(hasKeyWindow)) {}

View SystemAccountRow::body() {
    AccountSession* session = session_.get().get();
    const AccountState& state = *session->state;
    auto showsSignIn = showsSignIn_.binding();
    View row;
    if (state.account) {
        const QString name = state.account->displayName.isEmpty() ? QStringLiteral("Signed in") : state.account->displayName;
        const std::optional<QString> email =
            state.account->email.isEmpty() ? std::nullopt : std::optional<QString>(state.account->email);
        row = SystemValueRow(
            name, email, pillButton(QStringLiteral("Sign out"), [session] { session->signOut(); }).disabled(*session->isWorking));
    } else if (const auto unavailable = session->signInUnavailableReason()) {
        // Nothing to press that could only fail: why there are no accounts here instead.
        row = SystemValueRow(QStringLiteral("Accounts are not available in this install"), *unavailable, EmptyView())
                  .accessibilityIdentifier(QStringLiteral("accountsUnavailable"));
    } else {
        row = SystemValueRow(QStringLiteral("Not signed in"), QStringLiteral("Sign in to share kivos with your other devices."),
                             pillButton(QStringLiteral("Sign in"), [showsSignIn] { showsSignIn.set(true); }));
    }
    const std::shared_ptr<AccountSession> shared = session_.get();
    const std::function<bool()> hasKeyWindow = hasKeyWindow_;
    return row.sheet(showsSignIn_.binding(), [shared, showsSignIn, hasKeyWindow] {
        return Make<SignInPanelView>(
            shared, [showsSignIn](bool) { showsSignIn.set(false); }, hasKeyWindow);
    });
}

// --- Browsers ---

TrimlySettingsCard::TrimlySettingsCard(std::shared_ptr<TrimlyExtensionStatus> status, Workspace* workspace)
    : status_(this, std::move(status)), workspace_(workspace) {}

View TrimlySettingsCard::body() {
    TrimlyExtensionStatus* status = status_.get().get();
    Workspace* workspace = workspace_;
    const auto& installedIn = *status->installedIn;
    View trailing;
    if (installedIn.empty() && !TrimlyExtension::storePageURL()) {
        // Without a store page there is nowhere to add it from: say so rather than offer a button that cannot act.
        trailing = Text(QStringLiteral("No store link in this install"))
                       .font(designFontOf(13, Font::Weight::Regular))
                       .foregroundColor(DSColor::fgSecondary());
    } else if (installedIn.empty()) {
        trailing = pillButton(QStringLiteral("Add to Chrome"), [workspace] {
            if (workspace) {
                TrimlyExtension::openStore(*workspace, QStringLiteral("settings"));
            }
        });
    } else {
        QStringList names;
        for (const TrimlyExtension::Browser& browser : installedIn) {
            names.push_back(browser.name);
        }
        trailing = HStack(VerticalAlignment::center(), 6,
                          {Image(dsicon::imageName(DSIcon::checkmark))
                               .resizable()
                               .renderingMode(Image::RenderingMode::Template)
                               .frame(16, 16),
                           Text(QStringLiteral("Installed in ") + TrimlyExtension::joinedNames(names))
                               .font(designFontOf(13, Font::Weight::Medium))})
                       .foregroundColor(DSColor::fgPositive())
                       .accessibilityElement(AccessibilityChildBehavior::Combine);
    }
    return VStack(HorizontalAlignment::leading(), 8,
                  {SystemSettingsCard(
                       {SystemValueRow(QStringLiteral("Trimly social media"),
                                       QStringLiteral("Hides the feed, Shorts, Reels and other recommendations on "
                                                      "seven social sites. Search, messages and profiles keep working."),
                                       trailing)}),
                   // Which browsers it works in, so no one looks for it in a browser it cannot run in.
                   Text(QStringLiteral("Works in Chrome and other Chromium browsers, such as Brave, Edge and Vivaldi. Not in "
                                       "Firefox. It has its own settings, under its icon in the browser\u2019s toolbar, and "
                                       "doesn\u2019t follow your groups."))
                       .font(designFontOf(13, Font::Weight::Regular))
                       .foregroundColor(DSColor::fgSecondary())
                       .fixedSize(false, true)})
        .onAppear([status] { status->refresh(); });
}

BrowserPermissionsCard::BrowserPermissionsCard(std::shared_ptr<PermissionsStatus> status) : status_(std::move(status)) {}

View BrowserPermissionsCard::body() {
    const std::shared_ptr<PermissionsStatus> status = status_;
    const Binding<bool> shown = isShown_.binding();
    const bool isShown = isShown_.get();
    Views parts{SystemSettingsCard(
        {SystemValueRow(QStringLiteral("Browser permissions"),
                        QStringLiteral("Checks each installed browser for PlumLoft's extension and shows what is missing."),
                        pillButton(isShown ? QStringLiteral("Hide") : QStringLiteral("Check browsers"), [status, shown, isShown] {
                            if (!isShown) {
                                status->checkBrowsers();
                            }
                            shown.set(!isShown);
                        }))})};
    if (isShown) {
        parts.push_back(
            Make<PermissionsView>(PermissionsView::defaultFirefoxInfoMessage(), PermissionsView::defaultDiaInfoMessage())
                .environmentObject(status)
                .padding(EdgeInsets{0, 16, 0, 16}));
    }
    return VStack(HorizontalAlignment::leading(), 12, std::move(parts));
}

// --- Advanced ---

QStringList SystemAdvancedSettings::countOpensLabels() {
    QStringList labels;
    for (const QString& option : RizovOdurivGlobalSettings::countOpenOptions()) {
        labels.push_back(option.isEmpty() ? option : option.left(1).toUpper() + option.mid(1));
    }
    return labels;
}

void SystemAdvancedSettings::selectCountOpensOption(RizovOdurivGlobalSettings& settings, int index) {
    settings.countOpenSelectedOptionIndex.set(index);
    sharedDefaults().setInteger(QStringLiteral("countOpenSelectedOptionIndex"), *settings.countOpenSelectedOptionIndex);
    Logger::logEvent(QStringLiteral("globalSettings-CountOpens"), {{QStringLiteral("index"), index}});
}

View SystemAdvancedSettings::body() {
    RizovOdurivGlobalSettings* settings = &*settings_;
    return SystemSettingsCard({SystemValueRow(
        QStringLiteral("Count opens"),
        QStringLiteral("If an App Group contains Instagram and TikTok, 'per app' will only increase Instagram opens "
                       "when you open Instagram, not TikTok. With 'per App Group', the count is shared."),
        SystemMenuPicker(QStringLiteral("Count opens"), countOpensLabels(), *settings->countOpenSelectedOptionIndex,
                         [settings](int index) { selectCountOpensOption(*settings, index); }))});
}

// --- About ---

QString SystemAboutSettings::versionText(const std::optional<QString>& shortVersion, const std::optional<QString>& build) {
    return shortVersion.value_or(QStringLiteral("?")) + QStringLiteral(" (") + build.value_or(QStringLiteral("?")) +
           QLatin1Char(')');
}

View SystemAboutSettings::body() {
    return SystemSettingsCard(
        {SystemValueRow(QStringLiteral("Version"), std::nullopt,
                        Text(versionText(services_->shortVersion, services_->buildVersion))
                            .font(designFontOf(14, Font::Weight::Regular))
                            .foregroundColor(DSColor::fgSecondary())
                            .textSelection()),
         SystemCardDivider(),
         services_->packageRemovalCommand
             ? SystemValueRow(QStringLiteral("Updates"),
                              QStringLiteral("PlumLoft was installed with the package manager: "
                                             "its updates come with this computer's other updates."),
                              Text(QStringLiteral("From apt"))
                                  .font(designFontOf(14, Font::Weight::Regular))
                                  .foregroundColor(DSColor::fgSecondary()))
             : SystemValueRow(QStringLiteral("Updates"), std::nullopt,
                              pillButton(QStringLiteral("Check for Updates"), [] { postCheckForUpdates(); }))});
}

}  // namespace plumloft
