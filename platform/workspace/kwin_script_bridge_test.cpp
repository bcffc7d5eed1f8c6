#include "platform/workspace/kwin_script_bridge.h"

#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/dbus/testing/private_session_bus_test_base.h"
#include "platform/foundation/qt_run_loop.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/workspace/window_level_kwin.h"
#include "platform/workspace/workspace_kwin.h"

namespace plumloft {
namespace {

using testing::waitFor;

// Stands in for KWin's scripting interface: answers loadScript with a fixed id and run on the path the KWin
// version in question publishes.
class StubScripting final : public QDBusVirtualObject {
public:
    explicit StubScripting(QString runPath, int id = 7) : runPath_(std::move(runPath)), id_(id) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("loadScript")) {
            loadedFile = message.arguments().value(0).toString();
            loadedText = [&] {
                QFile file(loadedFile);
                return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
            }();
            connection.send(message.createReply(QVariantList{id_}));
        } else if (message.member() == QLatin1String("run") && message.path() == runPath_) {
            ran = true;
            connection.send(message.createReply());
        } else if (message.member() == QLatin1String("unloadScript")) {
            unloaded = message.arguments().value(0).toString();
            connection.send(message.createReply(QVariantList{true}));
        } else {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"), {}));
        }
        return true;
    }

    QString loadedFile;
    QString loadedText;
    bool ran = false;
    QString unloaded;

private:
    QString runPath_;
    int id_;
};

struct CallResult {
    QDBusMessage reply;
    bool isError() const { return reply.type() == QDBusMessage::ErrorMessage; }
    QString error() const { return reply.errorName(); }
};

class KWinScriptBridgeTest : public plumloft::testing::PrivateSessionBusTest {
protected:
    void SetUp() override {
        PrivateSessionBusTest::SetUp();
        if (IsSkipped()) {
            return;
        }
        RunLoop::setMain(&loop_);
        ASSERT_TRUE(runtime_.isValid());
        app_ = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("kwin-bridge-app"));
        kwin_ = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("kwin-bridge-kwin"));
        stranger_ = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("kwin-bridge-stranger"));
        ASSERT_TRUE(app_.isConnected() && kwin_.isConnected() && stranger_.isConnected());
    }
    void TearDown() override {
        bridge_.reset();
        if (kwinUp_) {
            kwin_.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
        }
        for (const char* name : {"kwin-bridge-app", "kwin-bridge-kwin", "kwin-bridge-stranger"}) {
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
        }
        RunLoop::setMain(nullptr);
    }

    // KWin on the bus, with its scripting interface answering as `runPath` says.
    void startKWin(const QString& runPath = QStringLiteral("/7")) {
        scripting_ = std::make_unique<StubScripting>(runPath);
        ASSERT_TRUE(kwin_.registerVirtualObject(QStringLiteral("/"), scripting_.get(), QDBusConnection::SubPath));
        ASSERT_TRUE(kwin_.interface()->registerService(QStringLiteral("org.kde.KWin")).isValid());
        kwinUp_ = true;
    }

    void startBridge() {
        KWinScriptBridge::Options options;
        options.scriptPath =
            QString::fromLocal8Bit(qgetenv("PLUMLOFT_SOURCE_DIR")) + QStringLiteral("/Resources/kwin-script/plumloft-bridge.js");
        options.runtimeDirectory = runtime_.path();
        options.pollHold = 0.3;
        bridge_ = std::make_unique<KWinScriptBridge>(app_, options);
        ASSERT_TRUE(bridge_->start());
        ASSERT_TRUE(waitFor([&] { return scripting_->ran; }));
    }

    CallResult call(QDBusConnection& from, const QString& method, const QVariantList& arguments = {}) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(app_.baseService(), QString::fromLatin1(KWinScriptBridge::kObjectPath),
                                           QString::fromLatin1(KWinScriptBridge::kInterface), method);
        message.setArguments(arguments);
        QDBusPendingCallWatcher watcher(from.asyncCall(message, 5000));
        EXPECT_TRUE(waitFor([&] { return watcher.isFinished(); }));
        return {watcher.reply()};
    }

    void hello(int version = 1) { ASSERT_FALSE(call(kwin_, QStringLiteral("Hello"), {version, QStringLiteral("5")}).isError()); }
    void addWindow(const QString& id, const QString& desktopFile, int pid = 4000, bool minimized = false) {
        const CallResult result = call(kwin_, QStringLiteral("WindowAdded"),
                                       {id, desktopFile, desktopFile, QStringLiteral("caption of ") + id, pid, minimized});
        ASSERT_FALSE(result.isError()) << result.error().toStdString();
    }

    QtRunLoop loop_;
    QTemporaryDir runtime_;
    QDBusConnection app_{QString()};
    QDBusConnection kwin_{QString()};
    QDBusConnection stranger_{QString()};
    std::unique_ptr<StubScripting> scripting_;
    bool kwinUp_ = false;
    std::unique_ptr<KWinScriptBridge> bridge_;
};

TEST_F(KWinScriptBridgeTest, LoadsTheScriptAddressedToThisConnectionOnEitherKWinVersion) {
    for (const QString& runPath : {QStringLiteral("/7"), QStringLiteral("/Scripting/Script7")}) {
        SCOPED_TRACE(runPath.toStdString());
        startKWin(runPath);
        startBridge();
        EXPECT_TRUE(scripting_->loadedText.contains(QStringLiteral("var BRIDGE = \"%1\"").arg(app_.baseService())));
        EXPECT_FALSE(scripting_->loadedText.contains(QStringLiteral("@BRIDGE_SERVICE@")));
        EXPECT_EQ(QFile::permissions(scripting_->loadedFile) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
        const QString file = scripting_->loadedFile;
        bridge_->stop();
        EXPECT_TRUE(waitFor([&] { return !scripting_->unloaded.isEmpty(); }));
        EXPECT_FALSE(QFile::exists(file));
        bridge_.reset();
        kwin_.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
        kwin_.interface()->unregisterService(QStringLiteral("org.kde.KWin"));
        kwinUp_ = false;
    }
}

TEST_F(KWinScriptBridgeTest, WithoutKWinNothingStarts) {
    KWinScriptBridge bridge(app_);
    EXPECT_FALSE(KWinScriptBridge::isKWinOn(app_));
    EXPECT_FALSE(bridge.start());
}

TEST_F(KWinScriptBridgeTest, OnlyKWinsConnectionMayCall) {
    startKWin();
    startBridge();
    hello();
    addWindow(QStringLiteral("w1"), QStringLiteral("org.example.Editor"));
    const struct {
        const char* method;
        QVariantList arguments;
    } calls[] = {
        {"Hello", {1, QStringLiteral("6")}},
        {"WindowAdded", {QStringLiteral("w2"), QStringLiteral("evil"), QStringLiteral("evil"), QStringLiteral("t"), 1, false}},
        {"WindowRemoved", {QStringLiteral("w1")}},
        {"WindowActivated", {QStringLiteral("w1")}},
        {"NextRequest", {}},
    };
    for (const auto& entry : calls) {
        SCOPED_TRACE(entry.method);
        const CallResult result = call(stranger_, QString::fromLatin1(entry.method), entry.arguments);
        EXPECT_EQ(result.error(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    }
    ASSERT_EQ(bridge_->windows().size(), 1u);
    EXPECT_TRUE(bridge_->windows().contains(QStringLiteral("w1")));
    EXPECT_FALSE(bridge_->activeWindowId());
}

TEST_F(KWinScriptBridgeTest, BadInputIsRefusedAndChangesNothing) {
    startKWin();
    startBridge();
    EXPECT_EQ(call(kwin_, QStringLiteral("WindowActivated"), {QStringLiteral("w1")}).error(),
              QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"))
        << "before Hello";
    for (const int version : {0, KWinScriptBridge::kVersion + 1}) {
        EXPECT_EQ(call(kwin_, QStringLiteral("Hello"), {version, QStringLiteral("7")}).error(),
                  QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"))
            << "version " << version;
    }
    hello();
    addWindow(QStringLiteral("w1"), QStringLiteral("org.example.Editor"));
    const struct {
        const char* what;
        const char* method;
        QVariantList arguments;
        const char* error;
    } cases[] = {
        {"id as a number", "WindowActivated", {42}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"unknown window", "WindowActivated", {QStringLiteral("nope")}, "org.plumloft.KWinBridge1.Error.UnknownWindow"},
        {"too few arguments",
         "WindowAdded",
         {QStringLiteral("w2"), QStringLiteral("a")},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"pid as text",
         "WindowAdded",
         {QStringLiteral("w2"), QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("t"), QStringLiteral("12"), false},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"empty id",
         "WindowAdded",
         {QString(), QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("t"), 12, false},
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"removed as a list", "WindowRemoved", {QStringList{QStringLiteral("w1")}}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"poll with arguments", "NextRequest", {1}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"unknown method", "Exec", {QStringLiteral("rm -rf")}, "org.freedesktop.DBus.Error.UnknownMethod"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        EXPECT_EQ(call(kwin_, QString::fromLatin1(entry.method), entry.arguments).error(), QString::fromLatin1(entry.error));
    }
    ASSERT_EQ(bridge_->windows().size(), 1u);
    EXPECT_EQ(bridge_->windows().at(QStringLiteral("w1")).caption, QStringLiteral("caption of w1"));
    EXPECT_FALSE(bridge_->activeWindowId());
    // A pid the engine sends as a double is still a pid; one out of range is none.
    ASSERT_FALSE(call(kwin_, QStringLiteral("WindowAdded"),
                      {QStringLiteral("w3"), QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("t"), 321.0, false})
                     .isError());
    ASSERT_FALSE(call(kwin_, QStringLiteral("WindowAdded"),
                      {QStringLiteral("w4"), QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("t"), -5, false})
                     .isError());
    EXPECT_EQ(bridge_->windows().at(QStringLiteral("w3")).pid, 321);
    EXPECT_EQ(bridge_->windows().at(QStringLiteral("w4")).pid, 0);
}

TEST_F(KWinScriptBridgeTest, AFloodOfActivationsEndsOnTheLastAndWindowsAreBounded) {
    startKWin();
    startBridge();
    hello();
    addWindow(QStringLiteral("a"), QStringLiteral("org.example.A"));
    addWindow(QStringLiteral("b"), QStringLiteral("org.example.B"));
    std::vector<std::optional<QString>> announced;
    const Subscription subscription =
        bridge_->activeWindowChanged.connect([&](const std::optional<QString>& id) { announced.push_back(id); });
    QDBusMessage last;
    std::vector<std::unique_ptr<QDBusPendingCallWatcher>> pending;
    for (int i = 0; i < 400; ++i) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(app_.baseService(), QString::fromLatin1(KWinScriptBridge::kObjectPath),
                                           QString::fromLatin1(KWinScriptBridge::kInterface), QStringLiteral("WindowActivated"));
        message << (i % 2 == 0 ? QStringLiteral("a") : QStringLiteral("b"));
        pending.push_back(std::make_unique<QDBusPendingCallWatcher>(kwin_.asyncCall(message)));
    }
    ASSERT_TRUE(waitFor(
        [&] { return std::all_of(pending.begin(), pending.end(), [](const auto& watcher) { return watcher->isFinished(); }); }));
    testing::runEventsFor(50);
    ASSERT_FALSE(announced.empty());
    EXPECT_LT(announced.size(), 400u) << "a burst is announced once per turn of the loop, not once per call";
    EXPECT_EQ(announced.back(), QStringLiteral("b"));

    for (size_t i = bridge_->windows().size(); i < KWinScriptBridge::kMaximumWindows; ++i) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(app_.baseService(), QString::fromLatin1(KWinScriptBridge::kObjectPath),
                                           QString::fromLatin1(KWinScriptBridge::kInterface), QStringLiteral("WindowAdded"));
        message << QStringLiteral("x%1").arg(i) << QStringLiteral("x") << QStringLiteral("x") << QStringLiteral("t") << 1
                << false;
        kwin_.send(message);
    }
    ASSERT_TRUE(waitFor([&] { return bridge_->windows().size() == KWinScriptBridge::kMaximumWindows; }));
    EXPECT_EQ(call(kwin_, QStringLiteral("WindowAdded"),
                   {QStringLiteral("one-more"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("t"), 1, false})
                  .error(),
              QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    EXPECT_EQ(bridge_->windows().size(), KWinScriptBridge::kMaximumWindows);
}

TEST_F(KWinScriptBridgeTest, RequestsReachTheScriptThroughItsPoll) {
    startKWin();
    startBridge();
    hello();
    addWindow(QStringLiteral("w1"), QStringLiteral("org.example.Editor"));
    // Asked before the script polls: kept for the poll.
    bridge_->request(QStringLiteral("minimize"), QStringLiteral("w1"));
    CallResult first = call(kwin_, QStringLiteral("NextRequest"));
    EXPECT_EQ(first.reply.arguments(), (QVariantList{QStringLiteral("minimize"), QStringLiteral("w1")}));
    // Asked while the poll is held: answered at once.
    QDBusMessage poll =
        QDBusMessage::createMethodCall(app_.baseService(), QString::fromLatin1(KWinScriptBridge::kObjectPath),
                                       QString::fromLatin1(KWinScriptBridge::kInterface), QStringLiteral("NextRequest"));
    QDBusPendingCallWatcher held(kwin_.asyncCall(poll));
    testing::runEventsFor(50);
    EXPECT_FALSE(held.isFinished());
    bridge_->request(QStringLiteral("activate"), QStringLiteral("w1"));
    ASSERT_TRUE(waitFor([&] { return held.isFinished(); }));
    EXPECT_EQ(held.reply().arguments(), (QVariantList{QStringLiteral("activate"), QStringLiteral("w1")}));
    // Nothing to ask: answered empty before the script's call would time out.
    CallResult idle = call(kwin_, QStringLiteral("NextRequest"));
    EXPECT_EQ(idle.reply.arguments(), (QVariantList{QStringLiteral("none"), QString()}));
}

TEST_F(KWinScriptBridgeTest, KWinLeavingTheBusDisconnectsTheWorkspace) {
    startKWin();
    startBridge();
    hello();
    QTemporaryDir applications;
    QFile entry(applications.path() + QStringLiteral("/org.example.Editor.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
    entry.close();
    WorkspaceKWinOptions options;
    options.applicationDirs = {applications.path()};
    options.localeKeys = QStringList{};
    WorkspaceKWin workspace(*bridge_, options);
    std::vector<QString> activated;
    int capabilityChanges = 0;
    const Subscription a = workspace.didActivateApplication.connect(
        [&](const RunningApplication& application) { activated.push_back(application.bundleIdentifier); });
    const Subscription c = workspace.capabilitiesDidChange.connect([&] { ++capabilityChanges; });
    addWindow(QStringLiteral("w1"), QStringLiteral("org.example.Editor"), 4100);
    addWindow(QStringLiteral("w2"), QStringLiteral("org.example.Editor"), 4100);
    addWindow(QStringLiteral("w3"), QStringLiteral("org.example.Other"), 4200);
    ASSERT_FALSE(call(kwin_, QStringLiteral("WindowActivated"), {QStringLiteral("w2")}).isError());
    ASSERT_TRUE(waitFor([&] { return workspace.frontmostApplication().has_value(); }));
    EXPECT_EQ(workspace.frontmostApplication()->bundleIdentifier, QStringLiteral("org.example.Editor"));
    EXPECT_EQ(workspace.frontmostApplication()->processIdentifier, 4100);
    // Of no entry: named by its id in lower case, as KWin spells an Xwayland window's class.
    EXPECT_EQ(workspace.runningApplication(4200)->bundleIdentifier, QStringLiteral("org.example.other"));
    EXPECT_EQ(activated, std::vector<QString>{QStringLiteral("org.example.Editor")});

    // Hiding minimises every window of the application; activating picks the one last in front.
    ASSERT_TRUE(workspace.hide(*workspace.frontmostApplication()));
    std::vector<QVariantList> asked;
    for (int i = 0; i < 2; ++i) {
        asked.push_back(call(kwin_, QStringLiteral("NextRequest")).reply.arguments());
    }
    EXPECT_EQ(asked, (std::vector<QVariantList>{{QStringLiteral("minimize"), QStringLiteral("w1")},
                                                {QStringLiteral("minimize"), QStringLiteral("w2")}}));
    ASSERT_TRUE(workspace.activate(*workspace.runningApplication(4100)));
    EXPECT_EQ(call(kwin_, QStringLiteral("NextRequest")).reply.arguments(),
              (QVariantList{QStringLiteral("activate"), QStringLiteral("w2")}));
    EXPECT_FALSE(workspace.hide(RunningApplication{QStringLiteral("org.example.Absent"), {}, 0, {}, {}}));

    // KWin goes away mid-session.
    kwin_.interface()->unregisterService(QStringLiteral("org.kde.KWin"));
    ASSERT_TRUE(waitFor([&] { return !bridge_->isConnected(); }));
    EXPECT_GE(capabilityChanges, 1);
    EXPECT_FALSE(workspace.isAvailable());
    EXPECT_FALSE(workspace.capabilities().frontApplication);
    EXPECT_FALSE(workspace.frontmostApplication());
    EXPECT_TRUE(workspace.runningApplications().empty());
    EXPECT_FALSE(workspace.hide(RunningApplication{QStringLiteral("org.example.Other"), {}, 4200, {}, {}}));
}

TEST_F(KWinScriptBridgeTest, ARestartedKWinGetsTheScriptAgainAndTheOldOneIsNoLongerHeard) {
    startKWin();
    startBridge();
    hello();
    addWindow(QStringLiteral("w1"), QStringLiteral("org.example.Editor"));
    int disconnects = 0;
    const Subscription subscription = bridge_->didDisconnect.connect([&] { ++disconnects; });
    // Another KWin takes the name, as one that restarted does.
    QDBusConnection restarted = QDBusConnection::connectToBus(bus_.address(), QStringLiteral("kwin-bridge-restarted"));
    StubScripting scripting(QStringLiteral("/Scripting/Script7"));
    ASSERT_TRUE(restarted.registerVirtualObject(QStringLiteral("/"), &scripting, QDBusConnection::SubPath));
    kwin_.interface()->unregisterService(QStringLiteral("org.kde.KWin"));
    ASSERT_TRUE(restarted.interface()->registerService(QStringLiteral("org.kde.KWin")).isValid());
    ASSERT_TRUE(waitFor([&] { return scripting.ran; })) << "the script was not loaded into the new KWin";
    EXPECT_GE(disconnects, 1);
    EXPECT_TRUE(bridge_->windows().empty()) << "the old KWin's windows are forgotten";
    EXPECT_EQ(call(kwin_, QStringLiteral("Hello"), {1, QStringLiteral("5")}).error(),
              QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"))
        << "the old KWin is a stranger now";
    EXPECT_FALSE(call(restarted, QStringLiteral("Hello"), {1, QStringLiteral("6")}).isError());
    EXPECT_TRUE(bridge_->isConnected());
    bridge_.reset();
    restarted.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
    QDBusConnection::disconnectFromBus(QStringLiteral("kwin-bridge-restarted"));
}

// A script of the first version cannot match a class: it is asked for this process's window of the title.
TEST_F(KWinScriptBridgeTest, ThePauseWindowIsKeptOnTopOnceTheScriptReportsIt) {
    startKWin();
    startBridge();
    hello();
    WindowLevelKWin level(*bridge_, 4321);
    // Asked before the window is reported: kept until it is.
    level.keepOnTop(QStringLiteral("plumloft-pause"), QStringLiteral("Pause"));
    // Another program's window of the same title, and a window of this process of another title, are left alone.
    addWindow(QStringLiteral("other"), QStringLiteral("org.example.Editor"), 999);
    ASSERT_FALSE(call(kwin_, QStringLiteral("WindowAdded"),
                      {QStringLiteral("impostor"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("Pause"), 999, false})
                     .isError());
    ASSERT_FALSE(call(kwin_, QStringLiteral("WindowAdded"),
                      {QStringLiteral("main"), QStringLiteral("plumloft"), QStringLiteral("plumloft"), QStringLiteral("PlumLoft"),
                       4321, false})
                     .isError());
    ASSERT_FALSE(call(kwin_, QStringLiteral("WindowAdded"),
                      {QStringLiteral("pause"), QStringLiteral("plumloft"), QStringLiteral("plumloft"), QStringLiteral("Pause"),
                       4321, false})
                     .isError());
    EXPECT_EQ(call(kwin_, QStringLiteral("NextRequest")).reply.arguments(),
              (QVariantList{QStringLiteral("cover"), QStringLiteral("pause")}));
    // Asked again for a window already reported: at once, and only once.
    level.keepOnTop(QStringLiteral("plumloft-pause"), QStringLiteral("Pause"));
    EXPECT_EQ(call(kwin_, QStringLiteral("NextRequest")).reply.arguments(),
              (QVariantList{QStringLiteral("cover"), QStringLiteral("pause")}));
    addWindow(QStringLiteral("late"), QStringLiteral("org.example.Late"), 1000);
    EXPECT_EQ(call(kwin_, QStringLiteral("NextRequest")).reply.arguments(), (QVariantList{QStringLiteral("none"), QString()}));
}

// PlumLoft's windows share its process and title, and a closing one is still reported as the pause window appears:
// a script that matches classes is asked for the pause window's class, and waits for the window itself.
TEST_F(KWinScriptBridgeTest, AScriptThatMatchesClassesIsAskedForThePauseWindowsClass) {
    startKWin();
    startBridge();
    WindowLevelKWin level(*bridge_, 4321);
    // Asked before the script runs: asked as it says Hello.
    level.keepOnTop(QStringLiteral("plumloft-pause"), QStringLiteral("PlumLoft"));
    hello(KWinScriptBridge::kCoverByClassVersion);
    EXPECT_EQ(bridge_->scriptVersion(), KWinScriptBridge::kCoverByClassVersion);
    const QVariantList byClass{QStringLiteral("cover-class"), QStringLiteral("4321 plumloft-pause")};
    EXPECT_EQ(call(kwin_, QStringLiteral("NextRequest")).reply.arguments(), byClass);
    // The closing main window of the same title is never asked for by its id.
    ASSERT_FALSE(call(kwin_, QStringLiteral("WindowAdded"),
                      {QStringLiteral("main"), QStringLiteral("plumloft"), QStringLiteral("plumloft"), QStringLiteral("PlumLoft"),
                       4321, false})
                     .isError());
    EXPECT_EQ(call(kwin_, QStringLiteral("NextRequest")).reply.arguments(), (QVariantList{QStringLiteral("none"), QString()}));
    // A script loaded anew (KWin restarted) is asked again, until the window is let go.
    hello(KWinScriptBridge::kCoverByClassVersion);
    EXPECT_EQ(call(kwin_, QStringLiteral("NextRequest")).reply.arguments(), byClass);
    level.release();
    hello(KWinScriptBridge::kCoverByClassVersion);
    EXPECT_EQ(call(kwin_, QStringLiteral("NextRequest")).reply.arguments(), (QVariantList{QStringLiteral("none"), QString()}));
}

TEST_F(KWinScriptBridgeTest, WindowsHiddenForAPauseAreShownAgainWhenTheScriptReturns) {
    startKWin();
    startBridge();
    QTemporaryDir applications;
    for (const char* name : {"org.example.Editor", "org.example.Other"}) {
        QFile entry(applications.path() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write(QByteArray("[Desktop Entry]\nType=Application\nName=") + QByteArray(name).mid(12) + "\nExec=x\n");
    }
    WorkspaceKWinOptions options;
    options.applicationDirs = {applications.path()};
    options.localeKeys = QStringList{};
    WorkspaceKWin workspace(*bridge_, options);
    struct Reported {
        const char* id;
        const char* desktopFile;
        int pid;
        bool minimized;
    };
    const auto report = [&](QDBusConnection& from, const Reported& window) {
        const QString file = QString::fromLatin1(window.desktopFile);
        return !call(from, QStringLiteral("WindowAdded"),
                     {QString::fromLatin1(window.id), file, file, QStringLiteral("caption"), window.pid, window.minimized})
                    .isError();
    };
    // Editor's windows w1 and w2 are hidden for a pause; then KWin starts again and the script reports `after`.
    const struct {
        const char* name;
        std::vector<Reported> after;
        QStringList activated;
    } cases[] = {
        {"still minimised",
         {{"w1", "org.example.Editor", 4100, true},
          {"w2", "org.example.Editor", 4100, true},
          {"w3", "org.example.Other", 4200, false}},
         {"w1", "w2"}},
        {"one shown by the user meanwhile",
         {{"w1", "org.example.Editor", 4100, false}, {"w2", "org.example.Editor", 4100, true}},
         {"w2"}},
        {"closed meanwhile", {{"w3", "org.example.Other", 4200, false}}, {}},
        // A KWin that started again numbers its windows anew: the app's minimised windows in the same process are the
        // ones PlumLoft hid, another app's or another process's are not.
        {"renumbered",
         {{"n1", "org.example.Editor", 4100, true},
          {"n2", "org.example.Other", 4200, true},
          {"n3", "org.example.Editor", 4100, true},
          {"n4", "org.example.Editor", 4101, true}},
         {"n1", "n3"}},
    };
    QDBusConnection current = kwin_;
    std::vector<std::unique_ptr<StubScripting>> restartedScripting;
    QStringList restartedNames;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(call(current, QStringLiteral("Hello"), {1, QStringLiteral("6")}).isError());
        ASSERT_TRUE(report(current, {"w1", "org.example.Editor", 4100, false}));
        ASSERT_TRUE(report(current, {"w2", "org.example.Editor", 4100, false}));
        ASSERT_TRUE(report(current, {"w3", "org.example.Other", 4200, false}));
        ASSERT_FALSE(call(current, QStringLiteral("WindowActivated"), {QStringLiteral("w2")}).isError());
        ASSERT_TRUE(waitFor([&] { return workspace.frontmostApplication().has_value(); }));
        ASSERT_TRUE(workspace.hide(*workspace.frontmostApplication()));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(call(current, QStringLiteral("NextRequest")).reply.arguments().value(0), QStringLiteral("minimize"));
        }
        // KWin minimised them and says so.
        ASSERT_TRUE(report(current, {"w1", "org.example.Editor", 4100, true}));
        ASSERT_TRUE(report(current, {"w2", "org.example.Editor", 4100, true}));
        EXPECT_TRUE(workspace.applicationsLeftHidden().empty());

        restartedNames << QStringLiteral("kwin-bridge-restarted-%1").arg(restartedNames.size());
        QDBusConnection restarted = QDBusConnection::connectToBus(bus_.address(), restartedNames.last());
        restartedScripting.push_back(std::make_unique<StubScripting>(QStringLiteral("/Scripting/Script7")));
        ASSERT_TRUE(
            restarted.registerVirtualObject(QStringLiteral("/"), restartedScripting.back().get(), QDBusConnection::SubPath));
        current.interface()->unregisterService(QStringLiteral("org.kde.KWin"));
        ASSERT_TRUE(restarted.interface()->registerService(QStringLiteral("org.kde.KWin")).isValid());
        ASSERT_TRUE(waitFor([&] { return restartedScripting.back()->ran; }));
        std::vector<QString> leftHidden;
        for (const auto& application : workspace.applicationsLeftHidden()) {
            leftHidden.push_back(application.localizedName);
        }
        EXPECT_EQ(leftHidden, std::vector<QString>{QStringLiteral("Editor")});

        ASSERT_FALSE(call(restarted, QStringLiteral("Hello"), {1, QStringLiteral("6")}).isError());
        for (const Reported& window : c.after) {
            ASSERT_TRUE(report(restarted, window));
        }
        ASSERT_FALSE(call(restarted, QStringLiteral("WindowActivated"), {QString::fromLatin1(c.after.front().id)}).isError());
        ASSERT_TRUE(waitFor([&] { return workspace.applicationsLeftHidden().empty(); }));
        QStringList activated;
        for (;;) {
            const QVariantList asked = call(restarted, QStringLiteral("NextRequest")).reply.arguments();
            if (asked.value(0) != QStringLiteral("activate")) {
                break;
            }
            activated << asked.value(1).toString();
        }
        EXPECT_EQ(activated, c.activated);
        current = restarted;
    }
    bridge_.reset();
    current.interface()->unregisterService(QStringLiteral("org.kde.KWin"));
    for (const QString& name : restartedNames) {
        QDBusConnection(name).unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(name);
    }
}

}  // namespace
}  // namespace plumloft
