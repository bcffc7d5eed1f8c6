#include "PlumLoft/startup/screen_gallery.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <map>

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/group-editor/group_editor_gallery.h"
#include "PlumLoft/model/rizov_oduriv_global_settings.h"
#include "PlumLoft/pause-ui/pause_gallery.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/settings-lock/settings_lock_gallery.h"
#include "PlumLoft/startup/alerts.h"
#include "PlumLoft/startup/launch_prompts.h"
#include "PlumLoft/startup/qt_platform_adapters.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/gallery_page.h"
#include "PlumLoft/ui-kit/shortcut_recorder_view.h"
#include "platform/browser-bridge/fake_browser_scripting.h"
#include "platform/foundation/notification_center.h"
#include "platform/workspace/fake_workspace.h"
#include "viewkit/controls.h"
#include "viewkit/qt/host_gallery.h"
#include "viewkit/qt/host_window.h"
#include "viewkit/testing/gallery.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct ScreenGalleryStyle {
    Color bar = Color::dynamic(Color::white(), Color::hex(0x1E1E1E));
    double spacing = 10;
    double pickerWidth = 320;
    QSizeF size{1180, 820};
};

const ScreenGalleryStyle& style() {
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
        const ScreenGalleryStyle& s = style();
        std::vector<PickerOption<int>> options{{-1, QStringLiteral("viewkit primitives")}};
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
    State<ColorScheme> scheme{this, ColorScheme::Light};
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
                    buttons.push_back(Button(title, [alert] {
                                          static MessageBoxAlerts alerts;
                                          alerts.runModal(alert, {});
                                      }).buttonStyle(buttonstyles::bordered()));
                }
                return VStack(style().spacing, std::move(buttons))
                    .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                    .background(View(*theme->mainThemeBackgroundColor));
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

int runScreenGallery(const QString& initialScreen) {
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

    std::vector<GalleryEntry> entries =
        pauseGalleryEntries(PauseSession::Environment{engine, workspace, center, {}}, theme, settings);
    for (GalleryEntry& entry : shortcutRecorderGalleryEntries(*settings, theme)) {
        entries.push_back(std::move(entry));
    }
    entries.push_back(launchPromptsEntry(theme));
    PasswordGateManager gate(*settings);
    for (GalleryEntry& entry : groupEditorGalleryEntries(engine, *settings, gate)) {
        entries.push_back(std::move(entry));
    }
    for (const auto& pages : {kitGalleryPages(), settingsLockGalleryPages()}) {
        for (const GalleryPage& page : pages) {
            entries.push_back({page.title, page.make});
        }
    }
    int initial = -1;
    for (size_t index = 0; index < entries.size(); ++index) {
        if (entries[index].title == initialScreen) {
            initial = static_cast<int>(index);
        }
    }

    qt::WindowOptions window;
    window.identifier = QStringLiteral("gallery");
    window.title = QStringLiteral("PlumLoft — gallery");
    window.contentSize = style().size;
    window.minSize = QSizeF(800, 600);
    const auto shared = std::make_shared<const std::vector<GalleryEntry>>(std::move(entries));
    qt::HostWindow host([shared, initial] { return Make<ScreenGalleryView>(shared, initial); }, window);
    struct QuitOnClose : qt::HostWindowDelegate {
        void windowWillClose(qt::HostWindow&) override { QApplication::quit(); }
    } quitOnClose;
    host.setDelegate(&quitOnClose);
    host.center();
    host.makeKeyAndOrderFront();
    return QApplication::exec();
}

}  // namespace plumloft
