#include "PlumLoft/browser/site_blocker.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "PlumLoft/browser/testing/fake_site_blocker_engine.h"
#include "PlumLoft/browser/testing/web_socket_test_client.h"
#include "platform/browser-bridge/fake_browser_scripting.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft {
namespace {

using testing::FakeSiteBlockerEngine;

class RecordingSink final : public FrontTabSink {
public:
    bool wantsTitles() const override { return titles; }
    void noteBrowserTab(const FrontTabReport& report) override { reports.push_back(report); }

    bool titles = false;
    std::vector<FrontTabReport> reports;
};

const RunningApplication kChrome{QStringLiteral("com.google.Chrome"), QStringLiteral("Google Chrome"), 100, std::nullopt,
                                 std::nullopt};

class SiteBlockerTest : public ::testing::Test {
protected:
    SiteBlockerTest() {
        qputenv("PLUMLOFT_RESOURCES_DIR", resources_.path().toUtf8());
        blocker_ = std::make_unique<SiteBlocker>(workspace_, scripting_, 0, center_);
        blocker_->setEngine(&engine_);
        blocker_->setTabSink(&sink_);
        // The browser answers every read with the address the test put in front.
        scripting_.setHandler([this](const BrowserScript& script) {
            std::lock_guard lock(frontMutex_);
            if (script.operation == BrowserScriptOperation::readFrontTab) {
                return BrowserScriptResult::success(front_);
            }
            return BrowserScriptResult::success(QString());
        });
    }
    ~SiteBlockerTest() override {
        blocker_.reset();
        qunsetenv("PLUMLOFT_RESOURCES_DIR");
    }

    void showInFront(const QString& text) {
        std::lock_guard lock(frontMutex_);
        front_ = text;
    }
    void openBrowser(const RunningApplication& browser = kChrome) {
        workspace_.launch(browser);
        center_.post(QStringLiteral("appOpened"), {{QStringLiteral("appName"), browser.localizedName}});
        loop_.runUntilIdle();
    }
    // One tick, with the script queue's answers brought back to the main loop.
    void tick() {
        loop_.advance(SiteBlocker::kTickInterval);
        settle();
    }
    void settle() {
        loop_.runUntilIdle();
        blocker_->waitForScriptQueueForTesting();
        loop_.runUntilIdle();
    }
    // The browser in front shows a page the engine pauses, and the first read of it happened.
    void readPausedPage(const QString& address, const PauseConfig& config = FakeSiteBlockerEngine::pause(10)) {
        engine_.setConfig(address, config);
        showInFront(address);
        openBrowser();
        tick();
    }
    std::vector<BrowserScript> scriptsOf(BrowserScriptOperation operation) const {
        std::vector<BrowserScript> found;
        for (const auto& script : scripting_.scripts()) {
            if (script.operation == operation) {
                found.push_back(script);
            }
        }
        return found;
    }

    testing::TemporaryHome home_;
    QTemporaryDir resources_;
    ManualRunLoop loop_;
    NotificationCenter center_;
    FakeWorkspace workspace_;
    FakeBrowserScripting scripting_;
    FakeSiteBlockerEngine engine_;
    RecordingSink sink_;
    std::mutex frontMutex_;
    QString front_;
    std::unique_ptr<SiteBlocker> blocker_;
};

TEST_F(SiteBlockerTest, OnlyASupportedRunningBrowserIsRead) {
    const RunningApplication files{QStringLiteral("org.gnome.Nautilus"), QStringLiteral("Files"), 7, std::nullopt, std::nullopt};
    openBrowser(files);
    tick();
    tick();
    EXPECT_TRUE(scripting_.scripts().empty());

    center_.post(QStringLiteral("appOpened"), {{QStringLiteral("appName"), QStringLiteral("Google Chrome")}});
    loop_.runUntilIdle();
    tick();
    EXPECT_TRUE(scripting_.scripts().empty()) << "Chrome is named but not running";
}

TEST_F(SiteBlockerTest, EveryReadGoesToTheSinkWithItsTitleWhenWanted) {
    sink_.titles = true;
    showInFront(
        QStringLiteral("https://news.example/a\x1F"
                       "Front page\x1F"
                       "extra"));
    openBrowser();
    tick();
    ASSERT_EQ(sink_.reports.size(), 1u);
    EXPECT_EQ(sink_.reports[0].address, QStringLiteral("https://news.example/a"));
    EXPECT_EQ(sink_.reports[0].title, QStringLiteral("Front page"));
    EXPECT_EQ(sink_.reports[0].browserBundleId, QStringLiteral("com.google.Chrome"));
    EXPECT_EQ(blocker_->lastTabReport(), sink_.reports[0]);
    EXPECT_EQ(scripting_.scripts()[0].arguments.value(QStringLiteral("titlesWanted")), true);

    sink_.titles = false;
    tick();
    ASSERT_EQ(sink_.reports.size(), 2u);
    EXPECT_FALSE(sink_.reports[1].title) << "a separator without titles wanted is not a title";

    showInFront(QString());
    tick();
    EXPECT_EQ(sink_.reports.size(), 2u) << "an empty read records nothing";
}

TEST_F(SiteBlockerTest, ABlockedPageIsRedirectedOnlyWhenASecondReadStillShowsIt) {
    const QString blocked = QStringLiteral("https://blocked.example/page");
    readPausedPage(blocked);
    EXPECT_EQ(blocker_->pendingBlockURL(), blocked);
    EXPECT_TRUE(scriptsOf(BrowserScriptOperation::redirectFrontTab).empty()) << "not on the first read";

    tick();
    const auto redirects = scriptsOf(BrowserScriptOperation::redirectFrontTab);
    ASSERT_EQ(redirects.size(), 1u);
    const QString target = redirects[0].arguments.value(QStringLiteral("targetURL")).toString();
    EXPECT_TRUE(
        target.endsWith(QStringLiteral("/PlumLoftFirefoxExtension/block.html?targetURL=https%3A%2F%2Fblocked.example%2Fpage")))
        << target.toStdString();
    EXPECT_FALSE(blocker_->pendingBlockURL());
    EXPECT_EQ(sink_.reports.size(), 1u) << "the confirming read is not screen time";
}

TEST_F(SiteBlockerTest, APageLeftBeforeTheConfirmationIsNotRedirected) {
    const QString blocked = QStringLiteral("https://blocked.example/");
    readPausedPage(blocked);
    ASSERT_TRUE(blocker_->pendingBlockURL());
    showInFront(QStringLiteral("https://elsewhere.example/"));
    tick();
    EXPECT_TRUE(scriptsOf(BrowserScriptOperation::redirectFrontTab).empty());
    EXPECT_FALSE(blocker_->pendingBlockURL());
}

TEST_F(SiteBlockerTest, ThePauseDesignIsChosenByTheSecondDecision) {
    const struct {
        PauseConfig config;
        bool designFragment;
    } cases[] = {
        {FakeSiteBlockerEngine::pause(10, false, 2), true},
        {FakeSiteBlockerEngine::pause(10, true, 2), false},
        {FakeSiteBlockerEngine::pause(10, false, 0), false},
    };
    int page = 0;
    for (const auto& c : cases) {
        const QString address = QStringLiteral("https://site%1.example/").arg(++page);
        engine_.setConfig(address, c.config);
        showInFront(address);
        if (page == 1) {
            openBrowser();
        }
        tick();
        tick();
        const auto redirects = scriptsOf(BrowserScriptOperation::redirectFrontTab);
        ASSERT_EQ(redirects.size(), static_cast<size_t>(page));
        EXPECT_EQ(redirects.back().arguments.value(QStringLiteral("targetURL")).toString().endsWith(QStringLiteral("#design=2")),
                  c.designFragment);
    }
}

TEST_F(SiteBlockerTest, APendingBlockIsDroppedWhenTheBrowserQuits) {
    const QString blocked = QStringLiteral("https://blocked.example/");
    readPausedPage(blocked);
    ASSERT_TRUE(blocker_->pendingBlockURL());
    workspace_.terminate(kChrome);
    tick();
    EXPECT_FALSE(blocker_->pendingBlockURL());
    EXPECT_TRUE(scriptsOf(BrowserScriptOperation::redirectFrontTab).empty());
}

TEST_F(SiteBlockerTest, DuringQuickDisableTabsAreOnlyReadForScreenTimeEveryTwoAndAHalfSeconds) {
    const QString blocked = QStringLiteral("https://blocked.example/");
    engine_.setConfig(blocked, FakeSiteBlockerEngine::pause(10));
    engine_.setSuspended(true);
    showInFront(blocked);
    openBrowser();
    for (int i = 0; i < 10; ++i) {
        tick();
    }
    EXPECT_EQ(scriptsOf(BrowserScriptOperation::readFrontTab).size(), 2u) << "at 0.5 s and 3.0 s";
    EXPECT_EQ(sink_.reports.size(), 2u);
    EXPECT_EQ(engine_.decisionCount(), 0);
    EXPECT_FALSE(blocker_->pendingBlockURL());

    engine_.setSuspended(false);
    tick();
    tick();
    EXPECT_EQ(scriptsOf(BrowserScriptOperation::redirectFrontTab).size(), 1u);
}

TEST_F(SiteBlockerTest, AHangingReadBlocksFurtherReadsAndIsReportedOnce) {
    showInFront(QStringLiteral("https://a.example/"));
    openBrowser();
    scripting_.holdScripts();
    loop_.advance(SiteBlocker::kTickInterval);
    scripting_.waitForScriptCount(1);
    for (int i = 0; i < 60; ++i) {
        loop_.advance(SiteBlocker::kTickInterval);
    }
    EXPECT_EQ(scripting_.scripts().size(), 1u);
    scripting_.releaseScripts();
    settle();
    const QByteArray log = home_.readLog();
    EXPECT_EQ(log.count("Browser URL check still running after 10s (Google Chrome)"), 1) << log.constData();
    tick();
    EXPECT_EQ(scripting_.scripts().size(), 2u) << "the next read starts once the slow one returned";
}

TEST_F(SiteBlockerTest, CloseTabRunsTheCloseScriptForTheFrontBrowserOnly) {
    openBrowser();
    center_.post(QStringLiteral("websiteCloseTab"), {{QStringLiteral("url"), QString()}});
    center_.post(QStringLiteral("websiteCloseTab"), {});
    settle();
    EXPECT_TRUE(scriptsOf(BrowserScriptOperation::closeBlockPageTab).empty());

    center_.post(QStringLiteral("websiteCloseTab"), {{QStringLiteral("url"), QStringLiteral("https://blocked.example/")}});
    settle();
    const auto closes = scriptsOf(BrowserScriptOperation::closeBlockPageTab);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].browser, QStringLiteral("Google Chrome"));
    EXPECT_EQ(closes[0].timeoutSeconds, 2.0);

    workspace_.terminate(kChrome);
    center_.post(QStringLiteral("websiteCloseTab"), {{QStringLiteral("url"), QStringLiteral("https://blocked.example/")}});
    settle();
    EXPECT_EQ(scriptsOf(BrowserScriptOperation::closeBlockPageTab).size(), 1u);
}

// A group whose daily span ends `secondsLeft` after `moment` (whole minutes, so only approximately).
RizovOdurivInstance groupEndingAt(Date end, bool disabled = false) {
    RizovOdurivInstance group;
    group.timeWindows.reset();
    group.alwaysActive = false;
    group.isDisabled = disabled;
    group.schedule.daysActive = std::vector<bool>(7, true);
    group.schedule.startTime = {0, 0};
    group.schedule.endTime = {Calendar::current().hour(end), Calendar::current().minute(end)};
    return group;
}

TEST_F(SiteBlockerTest, OneScheduleEndBroadcastASecondAfterTheCheck) {
    auto connection = testing::WebSocketTestClient::connect(*blocker_->server().port());
    ASSERT_TRUE(connection.client);
    while (blocker_->server().sessionCount() == 0) {
        std::this_thread::yield();
    }
    // The check runs 50 s from now; these spans end within the following minute.
    const Date check = loop_.now() + SiteBlocker::kScheduleCheckInterval;
    const Date minuteAfter = Date::fromSecondsSince1970(std::floor((check + 60).timeIntervalSince1970() / 60) * 60);
    ASSERT_LT(minuteAfter - check, 60);
    ASSERT_GT(minuteAfter - check, 0);
    // A switched-off group first does not hide the groups after it.
    engine_.groups() = {groupEndingAt(minuteAfter, true), groupEndingAt(minuteAfter), groupEndingAt(minuteAfter)};

    loop_.advance(SiteBlocker::kScheduleCheckInterval);
    EXPECT_FALSE(connection.client->receive(std::chrono::milliseconds(100))) << "one second later, not at once";
    loop_.advance(1.0);
    EXPECT_EQ(connection.client->receive(), std::string(R"({"blockScheduleIsInactive":true})"));
    EXPECT_FALSE(connection.client->receive(std::chrono::milliseconds(200))) << "only one broadcast per check";
}

}  // namespace
}  // namespace plumloft

namespace plumloft {
namespace {

// Run as a child process by the port test: holds a listening socket on the port named in the environment until
// its standard input closes.
TEST(PortHolderChild, HoldPort) {
    const QByteArray port = qgetenv("PLUMLOFT_TEST_HOLD_PORT");
    if (port.isEmpty()) {
        GTEST_SKIP() << "only runs as the child of SiteBlockerServerTest";
    }
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port.toUInt()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    std::fputs("holding\n", stdout);
    std::fflush(stdout);
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    ::close(holder);
}

uint16_t freePort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(probe);
    return ntohs(address.sin_port);
}

// Another program holds the port when PlumLoft starts (a local connection given it as its own port, say): the
// watcher says so, names the program, and keeps trying; once the port is free the browsers connect again.
TEST(SiteBlockerServerTest, APortHeldByAnotherProgramIsTriedAgainUntilItIsFree) {
    testing::TemporaryHome home;
    ManualRunLoop loop;
    NotificationCenter center;
    FakeWorkspace workspace;
    FakeBrowserScripting scripting;
    const uint16_t port = freePort();
    QProcess holder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PLUMLOFT_TEST_HOLD_PORT"), QString::number(port));
    holder.setProcessEnvironment(environment);
    holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PortHolderChild.HoldPort")});
    QByteArray output;
    while (!output.contains("holding") && holder.waitForReadyRead(30000)) {
        output += holder.readAll();
    }
    ASSERT_TRUE(output.contains("holding")) << output.constData();

    SiteBlocker blocker(workspace, scripting, port, center);
    EXPECT_FALSE(blocker.server().port());
    // The kernel names a process by at most 15 characters of its program's name.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().left(15);
    EXPECT_EQ(*blocker.connectionStatus().problem, BrowserConnectionStatus::portTakenText(port, program));
    loop.advance(SiteBlocker::kFirstServerRetry);
    loop.advance(2 * SiteBlocker::kFirstServerRetry);
    EXPECT_FALSE(blocker.server().port()) << "still held";
    EXPECT_EQ(home.readLog().count("Server start error: "), 1) << "the same failure is logged once";

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(30000));
    loop.advance(SiteBlocker::kLastServerRetry);
    ASSERT_EQ(blocker.server().port(), port);
    EXPECT_EQ(*blocker.connectionStatus().problem, std::nullopt);
    EXPECT_EQ(testing::WebSocketTestClient::connect(port).status, 101);
    EXPECT_TRUE(home.readLog().contains("The browsers can connect again"));
}

}  // namespace
}  // namespace plumloft
