// From an application in a group coming to the front (the workspace's activation signal) to the application being
// hidden or covered, and to the pause window being ordered front: through the blocking engine and the block-window
// presenter as the application wires them, on the Qt run loop with real time, so the presenter's half-second delay
// is really waited. Two desktops: one that hides applications (minimised state, as X11 window managers keep) and
// one that cannot (no minimised state), where the pause window itself must cover the application at once.
// Reported per run as the counters hidden_ms (hidden, or covered where it cannot hide) and pause_ms.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <memory>

#include "PlumLoft/blocking/block_window_manager.h"
#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/blocking/testing/fake_block_window_manager.h"
#include "PlumLoft/blocking/testing/fake_kivo_mac.h"
#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/testing/rules.h"
#include "PlumLoft/startup/app_initializer.h"
#include "PlumLoft/startup/app_window.h"
#include "PlumLoft/startup/block_window_registry.h"
#include "PlumLoft/startup/window_manager.h"
#include "bench/bench_main.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/browser-bridge/fake_browser_scripting.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/qt_run_loop.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft {
namespace {

using Instant = std::chrono::steady_clock::time_point;

const RunningApplication kChat{QStringLiteral("org.example.Chat"), QStringLiteral("Chat"), 10, std::nullopt, std::nullopt};
const RunningApplication kMail{QStringLiteral("org.example.Mail"), QStringLiteral("Mail"), 11, std::nullopt, std::nullopt};

// The scriptable workspace, with the moment of each hide noted.
class TimedWorkspace final : public Workspace {
public:
    TimedWorkspace() {
        forwarded_ = fake.didActivateApplication.connect([this](const RunningApplication& a) { didActivateApplication.send(a); });
    }
    bool isAvailable() const override { return fake.isAvailable(); }
    WorkspaceCapabilities capabilities() const override { return fake.capabilities(); }
    std::optional<RunningApplication> frontmostApplication() const override { return fake.frontmostApplication(); }
    std::vector<RunningApplication> runningApplications() const override { return fake.runningApplications(); }
    std::optional<RunningApplication> runningApplication(int64_t pid) const override { return fake.runningApplication(pid); }
    bool hide(const RunningApplication& application) override {
        if (!hiddenAt) {
            hiddenAt = std::chrono::steady_clock::now();
        }
        return fake.hide(application);
    }
    bool activate(const RunningApplication& application) override { return fake.activate(application); }
    std::optional<QString> applicationLocation(const QString& id) const override { return fake.applicationLocation(id); }
    std::optional<InstalledApplication> installedApplication(const QString& id) const override {
        return fake.installedApplication(id);
    }
    std::vector<InstalledApplication> installedApplications() const override { return fake.installedApplications(); }
    std::optional<InstalledApplication> installedApplicationAt(const QString& location) const override {
        return fake.installedApplicationAt(location);
    }
    std::optional<QIcon> iconForFile(const QString& location) const override { return fake.iconForFile(location); }
    void openApplication(const QString& location, const QList<QUrl>& urls, const OpenConfiguration& configuration,
                         OpenCompletion completion) override {
        fake.openApplication(location, urls, configuration, std::move(completion));
    }
    bool openURL(const QUrl& url) override { return fake.openURL(url); }

    FakeWorkspace fake;
    std::optional<Instant> hiddenAt;

private:
    Subscription forwarded_;
};

// A block window that notes when it is ordered front and ends the wait for it.
class TimedWindow final : public AppWindow {
public:
    explicit TimedWindow(QEventLoop& waiting) : waiting_(waiting) {}
    QString identifier() const override { return QStringLiteral("block"); }
    QString description() const override { return QStringLiteral("<timed block window>"); }
    void close() override { visible_ = false; }
    bool isVisible() const override { return visible_; }
    bool isKeyWindow() const override { return visible_; }
    bool hasAttachedSheet() const override { return false; }
    void setLevel(AppWindowLevel) override {}
    void makeKeyAndOrderFront() override {
        shownAt = std::chrono::steady_clock::now();
        visible_ = true;
        waiting_.quit();
    }
    void setCloseObserver(std::function<void()>) override {}

    std::optional<Instant> shownAt;

private:
    QEventLoop& waiting_;
    bool visible_ = false;
};

double millisecondsBetween(Instant from, Instant to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

void BM_ActivationToHiddenAndPause(benchmark::State& state) {
    const bool desktopHides = state.range(0) != 0;
    QtRunLoop loop;
    RunLoop::setMain(&loop);
    FakeProfileAnalyticsClient profile;
    FakeSelfHostedAnalyticsClient selfHosted;
    Logger::setClients(&profile, &selfHosted);
    testing::FakeBlockWindowManager blockWindowManager;
    BlockWindowManager::setShared(&blockWindowManager);
    WindowManager::shared().forgetAll();

    RizovOdurivInstance chat = testing::group(QStringLiteral("Chat"), {}, 1);
    chat.apps.push_back(testing::app(kChat.bundleIdentifier));
    GroupListDocument::save(sharedDefaults(), {chat});
    TimedWorkspace workspace;
    WorkspaceCapabilities capabilities{true, true, true, true, true};
    capabilities.hide = desktopHides;
    workspace.fake.setCapabilities(capabilities);
    workspace.fake.launch(kMail);
    workspace.fake.launch(kChat);
    FakeBrowserScripting scripting;
    testing::FakeKivoMac kivo;
    NotificationCenter center;
    RizovOdurivState::Options options;
    options.center = &center;
    options.webSocketPort = 0;
    options.kivo = &kivo;
    RizovOdurivState engine(workspace, scripting, options);

    double hiddenTotal = 0;
    double pauseTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        workspace.fake.userActivates(kMail);
        workspace.hiddenAt.reset();
        BlockWindowRegistry registry;
        QEventLoop waiting;
        std::shared_ptr<TimedWindow> window;
        // A presenter of its own per run: its half-second de-bounce must not swallow the next run's request.
        AppInitializer presenter(
            AppInitializer::Environment{workspace, center, registry, WindowManager::shared(), [&](const PauseConfig&) {
                                            window = std::make_shared<TimedWindow>(waiting);
                                            return window;
                                        }});
        presenter.setUpObservers();
        QCoreApplication::processEvents();
        state.ResumeTiming();

        const Instant activated = std::chrono::steady_clock::now();
        workspace.fake.userActivates(kChat);
        waiting.exec();

        state.PauseTiming();
        if (!window || !window->shownAt || !workspace.hiddenAt) {
            state.SkipWithError("no pause window or no hide");
            break;
        }
        // Covered where the desktop cannot hide: the pause window over the application is what takes it away.
        const Instant outOfSight = desktopHides ? *workspace.hiddenAt : *window->shownAt;
        const double hidden = millisecondsBetween(activated, outOfSight);
        const double pause = millisecondsBetween(activated, *window->shownAt);
        hiddenTotal += hidden;
        pauseTotal += pause;
        state.SetIterationTime(pause / 1000.0);
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    if (runs > 0) {
        state.counters["hidden_ms"] = hiddenTotal / runs;
        state.counters["pause_ms"] = pauseTotal / runs;
    }
    state.SetLabel(desktopHides ? "desktop hides" : "desktop cannot hide");
    WindowManager::shared().forgetAll();
    BlockWindowManager::setShared(nullptr);
    Logger::setClients(nullptr, nullptr);
    RunLoop::setMain(nullptr);
}
BENCHMARK(BM_ActivationToHiddenAndPause)->Arg(1)->Arg(0)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plumloft

int main(int argc, char** argv) {
    return plumloft::bench::runInTemporaryHome(argc, argv);
}
