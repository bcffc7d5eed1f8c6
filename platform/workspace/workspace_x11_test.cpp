#include "platform/workspace/workspace_x11.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <memory>

#include "platform/foundation/testing/temporary_home.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/x11/testing/xvfb_session.h"

namespace plumloft {
namespace {

using testing::XvfbSession;

constexpr char kLogoEntry[] =
    "[Desktop Entry]\n"
    "Type=Application\n"
    "Name=Logo Viewer\n"
    "Name[de]=Logobetrachter\n"
    "Exec=xlogo\n"
    "StartupWMClass=XLogo\n";

// Real X clients under Xvfb and Openbox, watched by the workspace as on a desktop.
class WorkspaceX11DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (auto missing = XvfbSession::missingPrograms({"Xvfb", "openbox", "xlogo", "xcalc", "xdotool"})) {
            GTEST_SKIP() << missing->toStdString();
        }
        QString error;
        ASSERT_TRUE(session_.start(&error)) << error.toStdString();
        applications_ = home_.dataHome() + QStringLiteral("/applications");
        QDir().mkpath(applications_);
        ASSERT_TRUE(testing::writeFile(applications_ + QStringLiteral("/org.example.Logo.desktop"), kLogoEntry));

        WorkspaceX11Options options;
        options.displayName = session_.displayName();
        options.applicationDirs = {applications_};
        options.localeKeys = QStringList{QStringLiteral("de")};
        workspace_ = std::make_unique<WorkspaceX11>(options);
        subscriptions_.push_back(
            workspace_->didActivateApplication.connect([this](const auto& app) { activated_.push_back(app); }));
        subscriptions_.push_back(workspace_->didLaunchApplication.connect([this](const auto& app) { launched_.push_back(app); }));
        subscriptions_.push_back(
            workspace_->didTerminateApplication.connect([this](const auto& app) { terminated_.push_back(app); }));
    }

    // Starts a client and waits until the workspace lists it.
    QProcess* startAndWait(const QString& program, const QString& bundleIdentifier) {
        QProcess* process = session_.startClient(program);
        EXPECT_TRUE(testing::eventually([&] { return workspace_->isRunning(bundleIdentifier); }))
            << bundleIdentifier.toStdString() << " never ran";
        return process;
    }

    // The announced activations and the active window now, for a failure message.
    std::string activations() {
        std::string said = "announced:";
        for (const RunningApplication& application : activated_) {
            said += " " + application.bundleIdentifier.toStdString();
        }
        return said + "; active window now " + std::to_string(session_.activeWindow());
    }

    void bringToFront(const QString& instance) {
        const uint32_t window = session_.clientWindow(instance);
        ASSERT_NE(window, 0u);
        ASSERT_TRUE(session_.activate(window));
    }

    testing::TemporaryHome home_;
    XvfbSession session_;
    QString applications_;
    std::unique_ptr<WorkspaceX11> workspace_;
    std::vector<Subscription> subscriptions_;
    std::vector<RunningApplication> activated_;
    std::vector<RunningApplication> launched_;
    std::vector<RunningApplication> terminated_;
};

TEST_F(WorkspaceX11DesktopTest, ActivatingAClientAnnouncesItOnceWithItsIdentity) {
    ASSERT_TRUE(workspace_->isAvailable());
    QProcess* logo = startAndWait(QStringLiteral("xlogo"), QStringLiteral("org.example.Logo"));
    QProcess* calc = startAndWait(QStringLiteral("xcalc"), QStringLiteral("XCalc"));
    bringToFront(QStringLiteral("xcalc"));
    ASSERT_TRUE(testing::eventually([&] { return !activated_.empty() && activated_.back().bundleIdentifier == "XCalc"; }));
    activated_.clear();

    bringToFront(QStringLiteral("xlogo"));
    ASSERT_TRUE(testing::eventually([&] { return !activated_.empty(); }));
    // The desktop entry names the application; the process comes from the X server, as xlogo names none.
    const RunningApplication logoApp = activated_.front();
    EXPECT_EQ(logoApp.bundleIdentifier, "org.example.Logo");
    EXPECT_EQ(logoApp.localizedName, "Logobetrachter");
    EXPECT_EQ(logoApp.processIdentifier, logo->processId());
    EXPECT_EQ(logoApp.bundleLocation, applications_ + QStringLiteral("/org.example.Logo.desktop"));
    EXPECT_EQ(workspace_->frontmostApplication(), logoApp) << activations();
    EXPECT_EQ(workspace_->runningApplication(logo->processId()), logoApp);

    // Activating the application in front again is no new activation.
    bringToFront(QStringLiteral("xlogo"));

    // Without a desktop entry the window class names the application. The display reports activations in
    // order, so once this one is announced every announcement before it has arrived: xlogo's must be the only
    // one.
    bringToFront(QStringLiteral("xcalc"));
    ASSERT_TRUE(testing::eventually([&] { return activated_.back().bundleIdentifier == "XCalc"; }));
    ASSERT_EQ(activated_.size(), 2u) << activations();
    EXPECT_EQ(activated_.front(), logoApp);
    EXPECT_EQ(activated_.back().bundleIdentifier, "XCalc");
    EXPECT_EQ(activated_.back().localizedName, "XCalc");
    EXPECT_EQ(activated_.back().processIdentifier, calc->processId());
    EXPECT_FALSE(activated_.back().bundleLocation);
}

TEST_F(WorkspaceX11DesktopTest, HideIconifiesEveryWindowAndActivateBringsItBack) {
    startAndWait(QStringLiteral("xlogo"), QStringLiteral("org.example.Logo"));
    startAndWait(QStringLiteral("xcalc"), QStringLiteral("XCalc"));
    bringToFront(QStringLiteral("xlogo"));
    ASSERT_TRUE(testing::eventually([&] {
        auto front = workspace_->frontmostApplication();
        return front && front->bundleIdentifier == "org.example.Logo";
    }));
    const RunningApplication logo = *workspace_->frontmostApplication();
    const uint32_t window = session_.clientWindow(QStringLiteral("xlogo"));

    ASSERT_TRUE(workspace_->hide(logo));
    EXPECT_TRUE(testing::eventually([&] { return session_.wmState(window) == 3; })) << "xlogo was not iconified";
    EXPECT_TRUE(testing::eventually([&] {
        auto front = workspace_->frontmostApplication();
        return !front || front->bundleIdentifier != "org.example.Logo";
    }));
    EXPECT_TRUE(workspace_->isRunning(QStringLiteral("org.example.Logo"))) << "a hidden application still runs";

    activated_.clear();
    ASSERT_TRUE(workspace_->activate(logo));
    EXPECT_TRUE(testing::eventually([&] { return session_.wmState(window) == 1 && session_.activeWindow() == window; }));
    // The activation of what came to the front after the hide may be announced only now, on a loaded machine.
    EXPECT_TRUE(testing::eventually([&] { return !activated_.empty() && activated_.back() == logo; }))
        << "the activation of xlogo was not announced";
}

// A program that runs a process per window is one application: hiding it hides every window, and activating it
// brings back the window the user had in front, whichever process was asked for.
TEST_F(WorkspaceX11DesktopTest, HideAndActivateReachEveryProcessOfTheApplication) {
    const Workspace& workspace = *workspace_;
    const auto calculators = [&] { return workspace.runningApplications(QStringLiteral("XCalc")); };
    const QProcess* firstClient =
        session_.startClient(QStringLiteral("xcalc"), {QStringLiteral("-name"), QStringLiteral("first")});
    const QProcess* secondClient =
        session_.startClient(QStringLiteral("xcalc"), {QStringLiteral("-name"), QStringLiteral("second")});
    ASSERT_TRUE(testing::eventually([&] { return calculators().size() == 2; }));
    const uint32_t first = session_.clientWindow(QStringLiteral("first"));
    const uint32_t second = session_.clientWindow(QStringLiteral("second"));
    bringToFront(QStringLiteral("first"));
    bringToFront(QStringLiteral("second"));
    // The list of the application's processes is in no particular order: each is known by its process id.
    ASSERT_TRUE(testing::eventually([&] {
        auto front = workspace_->frontmostApplication();
        return front && front->processIdentifier == secondClient->processId();
    })) << activations();
    const std::vector<RunningApplication> running = calculators();
    const auto firstProcess = std::find_if(running.begin(), running.end(), [&](const RunningApplication& app) {
        return app.processIdentifier == firstClient->processId();
    });
    ASSERT_NE(firstProcess, running.end());

    ASSERT_TRUE(workspace_->hide(*firstProcess));
    EXPECT_TRUE(testing::eventually([&] { return session_.wmState(first) == 3 && session_.wmState(second) == 3; }))
        << "a window of the application stayed in sight";
    ASSERT_TRUE(workspace_->activate(*firstProcess));
    EXPECT_TRUE(testing::eventually([&] { return session_.wmState(second) == 1 && session_.activeWindow() == second; }))
        << activations();
}

// xeyes takes no keyboard input, so the window manager never makes it the active window: when the active window
// goes and xeyes is what is left on the screen, Openbox keeps naming the window that went. The front is then the
// window shown on top, and it follows that window as it is hidden and brought back.
TEST_F(WorkspaceX11DesktopTest, WhenTheActiveWindowGoesTheWindowShownOnTopIsInFront) {
    if (auto missing = XvfbSession::missingPrograms({"xeyes"})) {
        GTEST_SKIP() << missing->toStdString();
    }
    startAndWait(QStringLiteral("xeyes"), QStringLiteral("XEyes"));
    QProcess* calc = startAndWait(QStringLiteral("xcalc"), QStringLiteral("XCalc"));
    bringToFront(QStringLiteral("xcalc"));
    const auto frontIs = [&](const char* bundleId) {
        return testing::eventually([&] {
            const auto front = workspace_->frontmostApplication();
            return bundleId ? front && front->bundleIdentifier == QLatin1String(bundleId) : !front;
        });
    };
    ASSERT_TRUE(frontIs("XCalc"));
    const uint32_t eyes = session_.clientWindow(QStringLiteral("xeyes"));
    activated_.clear();

    calc->kill();
    EXPECT_TRUE(frontIs("XEyes")) << "the application that went is still in front";
    EXPECT_NE(session_.activeWindow(), eyes) << "the window manager made xeyes active: nothing here is tested";
    EXPECT_TRUE(testing::eventually([&] { return !activated_.empty() && activated_.back().bundleIdentifier == "XEyes"; }))
        << "the application now in front was not announced";

    const RunningApplication xeyes = *workspace_->frontmostApplication();
    ASSERT_TRUE(workspace_->hide(xeyes));
    EXPECT_TRUE(frontIs(nullptr)) << "an iconified window is not in front";
    ASSERT_TRUE(workspace_->activate(xeyes));
    EXPECT_TRUE(frontIs("XEyes")) << "the window brought back is not in front";
}

// A program without a desktop entry is known by its window class; chosen by its path while it runs, it is that
// application.
TEST_F(WorkspaceX11DesktopTest, AProgramWithoutAnEntryChosenByItsPathIsTheOpenApplicationThatRunsIt) {
    const QString xeyes = QStandardPaths::findExecutable(QStringLiteral("xeyes"));
    if (xeyes.isEmpty()) {
        GTEST_SKIP() << "xeyes is not installed";
    }
    EXPECT_FALSE(workspace_->installedApplicationAt(xeyes)) << "not open";
    startAndWait(QStringLiteral("xeyes"), QStringLiteral("XEyes"));
    const auto running = static_cast<const Workspace&>(*workspace_).runningApplications(QStringLiteral("XEyes"));
    ASSERT_EQ(running.size(), 1u);
    ASSERT_TRUE(running.front().executableLocation);
    EXPECT_EQ(QFileInfo(*running.front().executableLocation).canonicalFilePath(), QFileInfo(xeyes).canonicalFilePath());
    const auto chosen = workspace_->installedApplicationAt(xeyes);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->bundleIdentifier, QStringLiteral("XEyes"));
    EXPECT_EQ(chosen->localizedName, QStringLiteral("XEyes"));
    EXPECT_EQ(chosen->location, xeyes);
}

TEST_F(WorkspaceX11DesktopTest, LaunchAndTerminationFollowTheWindows) {
    QProcess* calc = startAndWait(QStringLiteral("xcalc"), QStringLiteral("XCalc"));
    ASSERT_EQ(launched_.size(), 1u);
    EXPECT_EQ(launched_.front().bundleIdentifier, "XCalc");

    calc->kill();
    ASSERT_TRUE(testing::eventually([&] { return !terminated_.empty(); }));
    EXPECT_EQ(terminated_.front(), launched_.front());
    EXPECT_FALSE(workspace_->isRunning(QStringLiteral("XCalc")));
    EXPECT_FALSE(workspace_->hide(launched_.front())) << "nothing is left to hide";
    EXPECT_FALSE(workspace_->activate(launched_.front()));
}

// Sessions where the front application cannot be known answer "none" instead of guessing.
TEST(WorkspaceX11UnavailableTest, AnswersNothingWithoutAnX11Display) {
    struct Case {
        const char* name;
        std::optional<QByteArray> display;
        const char* waylandDisplay;
        const char* x11Display;
    };
    const Case cases[] = {
        {"wayland session", std::nullopt, "wayland-0", ":0"},
        {"no display at all", std::nullopt, nullptr, nullptr},
        {"display that does not exist", QByteArray(":65000"), nullptr, nullptr},
    };
    testing::TemporaryHome home;
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY");
    const QByteArray savedDisplay = qgetenv("DISPLAY");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.waylandDisplay ? qputenv("WAYLAND_DISPLAY", c.waylandDisplay) : qunsetenv("WAYLAND_DISPLAY");
        c.x11Display ? qputenv("DISPLAY", c.x11Display) : qunsetenv("DISPLAY");
        WorkspaceX11Options options;
        options.displayName = c.display;
        options.applicationDirs = {home.dataHome() + QStringLiteral("/applications")};
        WorkspaceX11 workspace(options);
        RunningApplication someone{QStringLiteral("org.example.Some"), QStringLiteral("Some"), 42, std::nullopt, std::nullopt};
        EXPECT_FALSE(workspace.isAvailable());
        EXPECT_FALSE(workspace.frontmostApplication());
        EXPECT_TRUE(workspace.runningApplications().empty());
        EXPECT_FALSE(workspace.runningApplication(42));
        EXPECT_FALSE(workspace.hide(someone));
        EXPECT_FALSE(workspace.activate(someone));
    }
    savedWayland.isNull() ? qunsetenv("WAYLAND_DISPLAY") : qputenv("WAYLAND_DISPLAY", savedWayland);
    savedDisplay.isNull() ? qunsetenv("DISPLAY") : qputenv("DISPLAY", savedDisplay);
}

// A desktop file chosen by its path gets the identity the front-application backend would report for it, in any
// session: inside an applications folder its id follows the folder layout, outside it the file name.
TEST(WorkspaceX11DesktopFileTest, ApplicationAtAPathHasTheBackendsIdentity) {
    testing::TemporaryHome home;
    const QString applications = home.dataHome() + QStringLiteral("/applications");
    const QString elsewhere = home.dataHome() + QStringLiteral("/downloads");
    QDir().mkpath(applications + QStringLiteral("/vendor"));
    QDir().mkpath(elsewhere + QStringLiteral("/bin"));
    const auto write = [](const QString& path, const QByteArray& content) { ASSERT_TRUE(testing::writeFile(path, content)); };
    write(applications + QStringLiteral("/org.example.Logo.desktop"), kLogoEntry);
    write(applications + QStringLiteral("/vendor/tool.desktop"), "[Desktop Entry]\nType=Application\nName=Tool\nIcon=tool\n");
    write(elsewhere + QStringLiteral("/google-chrome.desktop"),
          "[Desktop Entry]\nType=Application\nName=Google Chrome\nExec=google-chrome\n");
    write(elsewhere + QStringLiteral("/helper.desktop"), "[Desktop Entry]\nType=Application\nName=Helper\nNoDisplay=true\n");
    write(elsewhere + QStringLiteral("/link.desktop"), "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");
    write(elsewhere + QStringLiteral("/gone.desktop"), "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n");
    write(elsewhere + QStringLiteral("/notes.txt"), "just text");
    // Programs: one a desktop entry runs (by its name), one no entry runs, and a file that is not a program.
    for (const char* name : {"xlogo", "lonely-tool"}) {
        write(elsewhere + QStringLiteral("/bin/") + QLatin1String(name), "#!/bin/sh\n");
        QFile::setPermissions(elsewhere + QStringLiteral("/bin/") + QLatin1String(name),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    write(elsewhere + QStringLiteral("/bin/readme"), "not a program");

    WorkspaceX11Options options;
    options.displayName = QByteArray(":65000");
    options.applicationDirs = {applications};
    options.localeKeys = QStringList{QStringLiteral("de")};
    const WorkspaceX11 workspace(options);

    struct Case {
        QString path;
        std::optional<InstalledApplication> expected;
    };
    const Case cases[] = {
        {applications + QStringLiteral("/org.example.Logo.desktop"),
         InstalledApplication{QStringLiteral("org.example.Logo"), QStringLiteral("Logobetrachter"),
                              applications + QStringLiteral("/org.example.Logo.desktop"), QString()}},
        {applications + QStringLiteral("/vendor/tool.desktop"),
         InstalledApplication{QStringLiteral("vendor-tool"), QStringLiteral("Tool"),
                              applications + QStringLiteral("/vendor/tool.desktop"), QStringLiteral("tool")}},
        {elsewhere + QStringLiteral("/google-chrome.desktop"),
         InstalledApplication{QStringLiteral("com.google.Chrome"), QStringLiteral("Google Chrome"),
                              elsewhere + QStringLiteral("/google-chrome.desktop"), QString()}},
        {elsewhere + QStringLiteral("/helper.desktop"),
         InstalledApplication{QStringLiteral("helper"), QStringLiteral("Helper"), elsewhere + QStringLiteral("/helper.desktop"),
                              QString()}},
        {elsewhere + QStringLiteral("/link.desktop"), std::nullopt},
        {elsewhere + QStringLiteral("/gone.desktop"), std::nullopt},
        {elsewhere + QStringLiteral("/notes.txt"), std::nullopt},
        {elsewhere + QStringLiteral("/missing.desktop"), std::nullopt},
        {elsewhere + QStringLiteral("/bin/xlogo"),
         InstalledApplication{QStringLiteral("org.example.Logo"), QStringLiteral("Logobetrachter"),
                              applications + QStringLiteral("/org.example.Logo.desktop"), QString()}},
        // Without an entry a program is known by its windows; none is open in this session.
        {elsewhere + QStringLiteral("/bin/lonely-tool"), std::nullopt},
        {elsewhere + QStringLiteral("/bin/readme"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto found = workspace.installedApplicationAt(c.path);
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (found) {
            EXPECT_EQ(found->bundleIdentifier, c.expected->bundleIdentifier);
            EXPECT_EQ(found->localizedName, c.expected->localizedName);
            EXPECT_EQ(found->location, c.expected->location);
            EXPECT_EQ(found->iconName, c.expected->iconName);
        }
    }
}

}  // namespace
}  // namespace plumloft
