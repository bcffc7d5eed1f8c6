#include "PlumLoft/startup/screen_gallery.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <map>
#include <tuple>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/bug-report/report_bug_gallery.h"
#include "PlumLoft/daily-goal-ui/daily_goal_app_page.h"
#include "PlumLoft/daily-goal-ui/daily_goal_gallery.h"
#include "PlumLoft/group-editor/group_editor_gallery.h"
#include "PlumLoft/kivo-engine/kivo_two_scanner_probe.h"
#include "PlumLoft/kivo-kit-ui/kivo_focus_gallery.h"
#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_gallery.h"
#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_session.h"
#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_view.h"
#include "PlumLoft/kivo-settings-ui/kivo_list_gallery.h"
#include "PlumLoft/kivo-settings-ui/kivo_screens_gallery.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_gallery.h"
#include "PlumLoft/legacy-settings/application_picker.h"
#include "PlumLoft/legacy-settings/application_picker_view.h"
#include "PlumLoft/legacy-settings/legacy_settings_gallery.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/older-main-window/older_home_gallery.h"
#include "PlumLoft/pause-ui/pause_gallery.h"
#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/screen_time_recorder.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/settings-lock/settings_lock_gallery.h"
#include "PlumLoft/settings-window/settings_window_gallery.h"
#include "PlumLoft/startup/alerts.h"
#include "PlumLoft/startup/kivo_engine_startup.h"
#include "PlumLoft/startup/launch_prompts.h"
#include "PlumLoft/startup/qt_platform_adapters.h"
#include "PlumLoft/ui-kit/app_accent.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/gallery_page.h"
#include "PlumLoft/ui-kit/shortcut_recorder_view.h"
#include "PlumLoft/url-tester/url_tester_gallery.h"
#include "platform/bluetooth/bluetooth_central.h"
#include "platform/browser-bridge/fake_browser_scripting.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/notification_center.h"
#include "platform/foundation/text_logger.h"
#include "platform/input-state/fake_input_state.h"
#include "platform/notifications/fake_user_notification_center.h"
#include "platform/workspace/fake_workspace.h"
#include "viewkit/controls.h"
#include "viewkit/qt/graph_surface.h"
#include "viewkit/qt/host_gallery.h"
#include "viewkit/qt/host_window.h"
#include "viewkit/testing/gallery.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

// The page the gallery opens on when no screen is named: the view framework's own.
const QString kPrimitivesTitle = QStringLiteral("viewkit primitives");

struct ScreenGalleryStyle {
    Color bar = Color::dynamic(Color::white(), Color::hex(0x1E1E1E));
    double spacing = 10;
    double pickerWidth = 320;
    QSizeF size{1180, 820};
};

const ScreenGalleryStyle& screenGalleryStyle() {
    static const ScreenGalleryStyle s;
    return s;
}

// A bar to choose the screen and the appearance, over the chosen screen.
class ScreenGalleryView final : public Component {
public:
    // Shared, so that the view framework compares the argument by identity.
    ScreenGalleryView(std::shared_ptr<const std::vector<GalleryEntry>> entries, int initial)
        : entries_(*entries), initial_(initial) {}

    View body() override {
        const ScreenGalleryStyle& s = screenGalleryStyle();
        std::vector<PickerOption<int>> options{{-1, kPrimitivesTitle}};
        for (size_t index = 0; index < entries_.size(); ++index) {
            options.push_back({static_cast<int>(index), entries_[index].title});
        }
        const int chosen = *selection;
        View content = chosen < 0 || chosen >= static_cast<int>(entries_.size()) ? qt::HostGalleryView() : shown(chosen);
        return VStack(0, {HStack(s.spacing,
                                 {Picker(QStringLiteral("Screen"), selection.binding(), options)
                                      .pickerStyle(PickerStyle::Menu)
                                      .frame({.width = s.pickerWidth})
                                      .accessibilityIdentifier(QStringLiteral("gallery.screen")),
                                  Spacer(),
                                  Picker(QString(), scheme.binding(),
                                         std::vector<PickerOption<ColorScheme>>{{ColorScheme::Light, QStringLiteral("Light")},
                                                                                {ColorScheme::Dark, QStringLiteral("Dark")}})
                                      .pickerStyle(PickerStyle::Segmented)
                                      .accessibilityIdentifier(QStringLiteral("gallery.scheme"))})
                              .padding(EdgeInsets{10, 14, 10, 14})
                              .background(View(s.bar)),
                          content.frame({.maxWidth = kInfinity, .maxHeight = kInfinity})})
            .preferredColorScheme(*scheme);
    }

private:
    // An entry is made once and kept, so that a rebuild (the appearance switch) shows the same screen with its
    // state rather than a fresh one.
    View shown(int index) {
        auto found = made_.find(index);
        if (found == made_.end()) {
            found = made_.emplace(index, entries_[static_cast<size_t>(index)].make().id(QString::number(index))).first;
        }
        return found->second;
    }

    std::vector<GalleryEntry> entries_;
    int initial_ = -1;
    std::map<int, View> made_;
    State<int> selection{this, initial_};
    // Dark first, as the application always is; light stays one click away for checking a screen on it.
    State<ColorScheme> scheme{this, ColorScheme::Dark};
};

// Each launch prompt as the application presents it, one button each.
GalleryEntry launchPromptsEntry(std::shared_ptr<AppConfig> theme) {
    return {QStringLiteral("Launch prompts"), [theme] {
                const std::pair<QString, AlertSpec> prompts[] = {
                    {QStringLiteral("Feedback survey…"), LaunchPrompts::feedbackPromptAlert()},
                    {QStringLiteral("Direct download reminder…"), LaunchPrompts::directDownloadReminderAlert()},
                    {QStringLiteral("Install the downloaded version…"), LaunchPrompts::installDownloadedVersionAlert()},
                    {QStringLiteral("Settings are locked…"), LaunchPrompts::settingsLockedForInstallAlert()},
                };
                Views buttons;
                for (const auto& [title, alert] : prompts) {
                    buttons.push_back(Button(title, [alert = alert] {
                                          static MessageBoxAlerts alerts;
                                          alerts.runModal(alert, {});
                                      }).buttonStyle(buttonstyles::bordered()));
                }
                return VStack(screenGalleryStyle().spacing, std::move(buttons))
                    .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                    .background(View(*theme->mainThemeBackgroundColor));
            }};
}

// The application chooser over a few sample applications; its choice goes nowhere.
GalleryEntry applicationPickerEntry(FakeWorkspace& workspace) {
    const std::pair<const char*, const char*> samples[] = {{"org.mozilla.firefox", "Firefox"},
                                                           {"org.gnome.Calculator", "Calculator"},
                                                           {"com.slack.Slack", "Slack"},
                                                           {"org.videolan.VLC", "VLC media player"}};
    for (const auto& [id, name] : samples) {
        workspace.addInstalled({QString::fromLatin1(id),
                                QString::fromLatin1(name),
                                QStringLiteral("/usr/share/applications/%1.desktop").arg(QString::fromLatin1(id)),
                                {}});
    }
    return {QStringLiteral("Application picker"), [&workspace] {
                auto model = std::make_shared<ApplicationPickerModel>(workspace, [](const std::optional<BlockedAppInfo>&) {});
                return Make<ApplicationPickerView>(model, [] {});
            }};
}

}  // namespace

QString useScratchHomeForGallery() {
    static QTemporaryDir scratch;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        const QString folder = QDir(scratch.path()).filePath(QString::fromLatin1(variable).toLower());
        QDir().mkpath(folder);
        qputenv(variable, QFile::encodeName(folder));
    }
    return scratch.path();
}

namespace {

// Builds every screen's entry over backing services of its own; with `listOnly` it prints the titles there and returns,
// else it shows `initialScreen` and runs until the window is closed.
int screenGallery(const QString& initialScreen, FILE* listOnly) {
    testing::registerGalleryImages();
    NotificationCenter center;
    FakeWorkspace workspace;
    FakeBrowserScripting scripting;
    RizovOdurivState::Options options;
    options.center = &center;
    options.webSocketPort = 0;
    RizovOdurivState engine(workspace, scripting, options);
    auto theme = std::make_shared<AppConfig>();
    auto settings = std::make_shared<RizovOdurivGlobalSettings>();

    // The scan debug page belongs to the older main window, which the application does not open: here it listens
    // to this computer's radio (or the recorded file the replay setting names), for debugging a Kivo.
    const std::unique_ptr<BluetoothService> radio = makeKivoRadio(RunLoop::main());
    KivoTwoScannerProbe probe(radio.get(), RunLoop::main().clock());
    KivoTwoScannerProbe::setShared(&probe);
    KivoScanDebugSession::setRadio(radio.get());
    // No engine hears the radio here: the page's own scanner is what the probe is compared with.
    KivoScanDebugSession::setComparesWithProbe(true);
    const auto forgetRadio = qScopeGuard([] {
        KivoScanDebugSession::setComparesWithProbe(false);
        KivoScanDebugSession::setRadio(nullptr);
        KivoTwoScannerProbe::setShared(nullptr);
    });
    std::vector<GalleryEntry> entries =
        pauseGalleryEntries(PauseSession::Environment{engine, workspace, center, {}}, theme, settings);
    for (GalleryEntry& entry : shortcutRecorderGalleryEntries(*settings, theme)) {
        entries.push_back(std::move(entry));
    }
    entries.push_back(launchPromptsEntry(theme));
    for (GalleryEntry& entry : kivoFocusGalleryEntries()) {
        entries.push_back(std::move(entry));
    }
    for (GalleryEntry& entry : kivoFocusControlsGalleryEntries()) {
        entries.push_back(std::move(entry));
    }
    for (GalleryEntry& entry : kivoScanDebugGalleryEntries()) {
        entries.push_back(std::move(entry));
    }
    entries.push_back({QStringLiteral("Kivo scan: live"), [theme] {
                           return viewkit::Make<KivoScanDebugView>()
                               .background(*theme->mainThemeBackgroundColor)
                               .frame({.maxWidth = viewkit::kInfinity, .maxHeight = viewkit::kInfinity});
                       }});
    PasswordGateManager gate(*settings);
    for (GalleryEntry& entry : groupEditorGalleryEntries(engine, *settings, gate)) {
        entries.push_back(std::move(entry));
    }
    entries.push_back(classicGroupPageGalleryEntry(engine, *settings, gate));
    for (GalleryEntry& entry : kivoSetupGalleryEntries()) {
        entries.push_back(std::move(entry));
    }
    // The daily goal over a week of sample screen time in the scratch home, with the applications it names.
    for (const auto& [bundle, name, file] : {std::tuple{"org.gnome.Terminal", "Terminal", "org.gnome.Terminal"},
                                             std::tuple{"com.microsoft.VSCode", "Visual Studio Code", "code"},
                                             std::tuple{"org.signal.Signal", "Signal", "org.signal.Signal"}}) {
        workspace.addInstalled(
            {QString::fromLatin1(bundle), QString::fromLatin1(name),
             QStringLiteral("/usr/share/applications/") + QString::fromLatin1(file) + QStringLiteral(".desktop"),
             QString::fromLatin1(file)});
    }
    seedDailyGoalGalleryData(DailyGoalSettings::shared());
    FakeInputState input;
    FakeUserNotificationCenter notifications;
    ScreenTimeRecorder recorder(workspace, input, nullptr, Defaults::standard());
    DailyGoalModel dailyGoal(recorder, DailyGoalSettings::shared(), nullptr, notifications);
    DailyGoalModel::setShared(&dailyGoal);
    dailyGoal.start();
    const DailyGoalAppPage dailyGoalPage(DailyGoalAppPage::Environment{
        dailyGoal, DailyGoalSettings::shared(), engine, gate, workspace, QStringLiteral("com.quenbrook.plumloftapp"), {}});
    for (GalleryEntry& entry : dailyGoalGalleryEntries(dailyGoalPage)) {
        entries.push_back(std::move(entry));
    }
    for (GalleryEntry& entry : settingsWindowGalleryEntries(engine, *settings)) {
        entries.push_back(std::move(entry));
    }
    for (GalleryEntry& entry : urlTesterGalleryEntries(engine)) {
        entries.push_back(std::move(entry));
    }
    for (GalleryEntry& entry : reportBugGalleryEntries()) {
        entries.push_back(std::move(entry));
    }
    entries.push_back(applicationPickerEntry(workspace));
    for (GalleryEntry& entry : olderHomeGalleryEntries(engine, *settings, gate, center, sharedDefaults())) {
        entries.push_back(std::move(entry));
    }
    for (GalleryEntry& entry : kivoScreensGalleryEntries()) {
        entries.push_back(std::move(entry));
    }
    for (GalleryEntry& entry : kivoListGalleryEntries()) {
        entries.push_back(std::move(entry));
    }
    for (const auto& pages : {kitGalleryPages(), settingsLockGalleryPages(), legacySettingsGalleryPages()}) {
        for (const GalleryPage& page : pages) {
            entries.push_back({page.title, page.make});
        }
    }
    if (listOnly) {
        QTextStream out(listOnly);
        out << kPrimitivesTitle << '\n';
        for (const GalleryEntry& entry : entries) {
            out << entry.title << '\n';
        }
        out.flush();
        std::fflush(listOnly);
        DailyGoalModel::setShared(nullptr);
        return 0;
    }
    int initial = -1;
    for (size_t index = 0; index < entries.size(); ++index) {
        if (entries[index].title == initialScreen) {
            initial = static_cast<int>(index);
        }
    }
    if (!initialScreen.isEmpty() && initialScreen != kPrimitivesTitle && initial < 0) {
        QString titles;
        for (const GalleryEntry& entry : entries) {
            titles += QStringLiteral("  ") + entry.title + QLatin1Char('\n');
        }
        log(LogCategory::APP, QStringLiteral("The gallery has no page titled \"%1\"").arg(initialScreen));
        std::fprintf(stderr,
                     "plumloft: the gallery has no page titled \"%s\". The titles are those of the Screen menu of "
                     "plumloft --gallery (plumloft --gallery-list prints them alone):\n%s",
                     qPrintable(initialScreen), qPrintable(titles));
        DailyGoalModel::setShared(nullptr);
        return 2;
    }

    // From building the page to its first picture on the display.
    QElapsedTimer firstPaint;
    firstPaint.start();
    qt::WindowOptions window;
    window.identifier = QStringLiteral("gallery");
    window.title = QStringLiteral("PlumLoft — gallery");
    window.contentSize = screenGalleryStyle().size;
    window.minSize = QSizeF(800, 600);
    const auto shared = std::make_shared<const std::vector<GalleryEntry>>(std::move(entries));
    // The screens take the application's accent here as in its own windows.
    qt::HostWindow host([shared, initial] { return Make<ScreenGalleryView>(shared, initial); }, window,
                        withAppAccent(viewkit::EnvironmentValues{}));
    struct QuitOnClose : qt::HostWindowDelegate {
        void windowWillClose(qt::HostWindow&) override { QApplication::quit(); }
    } quitOnClose;
    host.setDelegate(&quitOnClose);
    host.center();
    host.makeKeyAndOrderFront();
    host.whenPainted([firstPaint, title = initialScreen.isEmpty() ? kPrimitivesTitle : initialScreen, &host] {
        log(LogCategory::APP, QStringLiteral("Gallery page \"%1\" painted after %2 ms").arg(title).arg(firstPaint.elapsed()));
        // The page as a HiDPI screen would draw it again (an expose, a hover elsewhere): once to make what is kept
        // at that scale, then the repaint that is timed.
        QWidget* surface = host.surface();
        QImage twice(surface->size() * 2, QImage::Format_ARGB32_Premultiplied);
        twice.setDevicePixelRatio(2);
        surface->render(&twice);
        QElapsedTimer repaint;
        repaint.start();
        surface->render(&twice);
        log(LogCategory::APP, QStringLiteral("Gallery page \"%1\" repainted at 2x in %2 ms")
                                  .arg(title)
                                  .arg(double(repaint.nsecsElapsed()) / 1e6, 0, 'f', 2));
    });
    const int result = QApplication::exec();
    DailyGoalModel::setShared(nullptr);
    return result;
}

}  // namespace

int runScreenGallery(const QString& initialScreen) {
    return screenGallery(initialScreen, nullptr);
}

int printScreenGalleryTitles(FILE* out) {
    return screenGallery(QString(), out);
}

}  // namespace plumloft
