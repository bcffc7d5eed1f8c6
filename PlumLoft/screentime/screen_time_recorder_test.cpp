#include "PlumLoft/screentime/screen_time_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/screentime/testing/screen_time_fixture.h"
#include "platform/foundation/defaults.h"
#include "platform/input-state/fake_input_state.h"
#include "platform/network/fake_http_client.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft {
namespace {

using namespace input_class;
using ::testing::ElementsAre;
using testing::localTime;

RunningApplication application(const char* bundleId, int64_t pid) {
    return RunningApplication{QString::fromLatin1(bundleId), QString::fromLatin1(bundleId), pid, std::nullopt, std::nullopt};
}

const RunningApplication kSlack = application("com.tinyspeck.slackmacgap", 11);
const RunningApplication kFirefox = application("org.mozilla.firefox", 12);
const RunningApplication kChrome = application("com.google.Chrome", 13);
const RunningApplication kPlayer = application("org.videolan.vlc", 14);
const RunningApplication kPlayerHelper = application("org.videolan.vlc.helper", 15);
const RunningApplication kSafari = application("com.apple.Safari", 16);
const RunningApplication kWebKit = application("com.apple.WebKit.GPU", 17);

// One run as the tests compare it.
struct RecordedRun {
    QString key;
    qint64 start;
    qint64 end;
    std::optional<ScreenTimeInput> input;
    std::optional<QString> title;
    bool operator==(const RecordedRun&) const = default;
};
void PrintTo(const RecordedRun& run, std::ostream* os) {
    *os << run.key.toStdString() << " [" << run.start << ", " << run.end << ")";
    if (run.input) {
        *os << " input";
        for (qint64 seconds : *run.input) {
            *os << ' ' << seconds;
        }
    }
    if (run.title) {
        *os << " \"" << run.title->toStdString() << '"';
    }
}

ScreenTimeInput input(std::initializer_list<std::pair<int, qint64>> seconds) {
    ScreenTimeInput values{};
    for (auto [inputClass, count] : seconds) {
        values[inputClass] = count;
    }
    return values;
}

std::vector<RecordedRun> runsOf(const ScreenTimeDayLog& log) {
    std::vector<RecordedRun> runs;
    for (const ScreenTimeRun& run : log.runs) {
        std::optional<QString> title;
        if (run.title && log.titles) {
            title = log.titles->at(*run.title);
        }
        runs.push_back({log.keys.at(run.key), run.start, run.end, run.input, title});
    }
    return runs;
}

qint64 totalSeconds(const ScreenTimeDayLog& log) {
    qint64 total = 0;
    for (const auto& run : log.runs) {
        total += run.end - run.start;
    }
    return total;
}

// Nine in the morning in Berlin: second 32400 of the day.
constexpr qint64 kNine = 9 * 3600;

class ScreenTimeRecorderTest : public ::testing::Test {
protected:
    ScreenTimeRecorderTest() {
        for (const auto& app : {kSlack, kFirefox, kChrome, kPlayer, kPlayerHelper, kSafari, kWebKit}) {
            workspace_.launch(app);
        }
    }

    ScreenTimeRecorder& recorder(QStringList titleHosts = {"example.com"}, QStringList youTubeLinks = {}) {
        Defaults::standard().setStringArray("screenTime.titleHosts", titleHosts);
        Defaults::standard().setStringArray("screenTime.youTubeLinks", youTubeLinks);
        auto lookup = std::make_unique<VideoChannelLookup>(&http_, QStringLiteral("https://oembed.test/oembed"));
        recorder_ = std::make_unique<ScreenTimeRecorder>(workspace_, input_, std::move(lookup), Defaults::standard());
        recorder_->onChange = [this] { ++changes_; };
        recorder_->onDayEnded = [this](const QString& day) { endedDays_.push_back(day); };
        return *recorder_;
    }
    // Runs the samples due in the next `seconds`.
    void sampleFor(double seconds) { loop_.advance(seconds); }
    // Moves the wall clock as a sleeping machine would, without running anything.
    void jumpTo(Date date) { static_cast<TestClock&>(loop_.clock()).set(date); }

    testing::TemporaryHome home_;
    testing::CurrentTimeZone zone_{"Europe/Berlin"};
    ManualRunLoop loop_{localTime(2024, 5, 20, 9, 0, 0)};
    FakeWorkspace workspace_;
    FakeInputState input_;
    FakeHttpClient http_;
    std::unique_ptr<ScreenTimeRecorder> recorder_;
    int changes_ = 0;
    std::vector<QString> endedDays_;
};

TEST_F(ScreenTimeRecorderTest, ADayOfSamplesAcrossSwitchIdleVideoAndLock) {
    ScreenTimeRecorder& r = recorder();
    r.start();
    workspace_.userActivates(kSlack);
    sampleFor(5);  // first look at Slack: nothing in the window yet, so still
    input_.type(10);
    sampleFor(10);  // the typing stays in the window for the next sample

    workspace_.userActivates(kFirefox);
    r.noteBrowserTab("https://www.Example.com/a", QStringLiteral("  Title\n"), kFirefox.bundleIdentifier);
    sampleFor(5);  // a fresh report: the site, and after a switch the window starts empty
    sampleFor(5);  // the report is now 10 s old: the browser itself

    input_.setIdleSeconds(121);
    sampleFor(5);  // away, and nothing keeps the display awake: not counted

    workspace_.userActivates(kPlayer);
    input_.setIdleSeconds(200);
    input_.setAssertionHolders({kPlayerHelper.processIdentifier});
    sampleFor(10);  // a video plays: passive seconds
    input_.move(3);
    sampleFor(5);  // back at the pointer: a run of its own, never mixed with passive seconds

    input_.setScreenLocked(true);
    sampleFor(5);
    input_.setScreenLocked(false);
    sampleFor(5);

    EXPECT_THAT(
        runsOf(r.today()),
        ElementsAre(RecordedRun{"app:com.tinyspeck.slackmacgap", kNine, kNine + 15, input({{typing, 10}, {still, 5}}), {}},
                    RecordedRun{"site:example.com", kNine + 15, kNine + 20, input({{still, 5}}), QStringLiteral("Title")},
                    RecordedRun{"app:org.mozilla.firefox", kNine + 20, kNine + 25, input({{still, 5}}), {}},
                    RecordedRun{"app:org.videolan.vlc", kNine + 30, kNine + 40, input({{passive, 10}}), {}},
                    RecordedRun{"app:org.videolan.vlc", kNine + 40, kNine + 45, input({{pointer, 5}}), {}},
                    RecordedRun{"app:org.videolan.vlc", kNine + 50, kNine + 55, input({{still, 5}}), {}}));
    EXPECT_EQ(changes_, 9) << "every credited sample tells the model, the idle and locked ones do not";
    EXPECT_EQ(r.today().day, "2024-05-20");

    // The file lags: written by the first sample, then only once a minute.
    auto stored = ScreenTimeStore::readDayLog("2024-05-20");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->runs.size(), 1u);
    r.saveOnTerminate();
    EXPECT_EQ(ScreenTimeStore::readDayLog("2024-05-20"), r.today()) << "quitting writes everything credited so far";
}

TEST_F(ScreenTimeRecorderTest, ElapsedTimeIsCreditedRoundedAndCapped) {
    const struct {
        const char* name;
        double previousSampleAt;  // seconds after start; that sample finds the screen locked
        double sampleAt;
        qint64 credited;
    } cases[] = {
        {"7.5 s credits 8", 5, 12.5, 8},
        {"2.5 s credits 3", 7.5, 10, 3},
        {"0.4 s credits nothing", 9.6, 10, 0},
        {"after an hour asleep only 10", 5, 3605, 10},
    };
    for (const auto& c : cases) {
        testing::TemporaryHome home;
        ManualRunLoop loop(localTime(2024, 5, 20, 9, 0, 0));
        FakeInputState input;
        ScreenTimeRecorder r(workspace_, input, nullptr, Defaults::standard());
        int changes = 0;
        r.onChange = [&] { ++changes; };
        workspace_.userActivates(kSlack);
        r.start();
        // Each 5-second firing finds the wall clock where the case puts it: the machine slept in between, which
        // moves the wall clock but not the timers.
        input.setScreenLocked(true);
        loop.setWallClock(localTime(2024, 5, 20, 9, 0, 0) + c.previousSampleAt - 5);
        loop.advance(5);
        input.setScreenLocked(false);
        loop.setWallClock(localTime(2024, 5, 20, 9, 0, 0) + c.sampleAt - 5);
        loop.advance(5);
        EXPECT_EQ(totalSeconds(r.today()), c.credited) << c.name;
        EXPECT_GE(changes, 1) << c.name << ": the model hears of every sample with an item";
    }

    ScreenTimeRecorder& r = recorder();
    workspace_.userActivates(kSlack);
    r.start();
    sampleFor(5);
    EXPECT_EQ(totalSeconds(r.today()), 5) << "the first sample after start credits 5 s";
}

TEST_F(ScreenTimeRecorderTest, NothingIsCreditedWithoutSomeoneInFront) {
    const struct {
        const char* name;
        std::function<void(FakeInputState&, FakeWorkspace&)> arrange;
        std::optional<int> inputClass;  // none: nothing credited
    } cases[] = {
        {"idle without a holder",
         [](auto& input, auto& ws) {
             ws.userActivates(kSlack);
             input.setIdleSeconds(121);
         },
         {}},
        {"idle 120 still counts",
         [](auto& input, auto& ws) {
             ws.userActivates(kSlack);
             input.setIdleSeconds(120);
         },
         still},
        {"a video in Safari",
         [](auto& input, auto& ws) {
             ws.userActivates(kSafari);
             input.setIdleSeconds(300);
             input.setAssertionHolders({kWebKit.processIdentifier});
         },
         passive},
        {"another app's video",
         [](auto& input, auto& ws) {
             ws.userActivates(kSlack);
             input.setIdleSeconds(300);
             input.setAssertionHolders({kPlayer.processIdentifier});
         },
         {}},
        {"display asleep",
         [](auto& input, auto& ws) {
             ws.userActivates(kSlack);
             input.setDisplayAsleep(true);
         },
         {}},
        {"screen saver in front", [](auto&, auto& ws) { ws.userActivates(application("com.apple.ScreenSaver.Engine", 40)); }, {}},
        {"no application in front", [](auto&, auto& ws) { ws.setAvailable(false); }, {}},
        // Where the session cannot tell, the user counts as present and the input as not measured.
        {"nothing known",
         [](auto& input, auto& ws) {
             ws.userActivates(kSlack);
             input.setIdleSeconds(std::nullopt);
             input.setCounts(std::nullopt);
             input.setScreenLocked(std::nullopt);
             input.setDisplayAsleep(std::nullopt);
         },
         notMeasured},
    };
    for (const auto& c : cases) {
        testing::TemporaryHome home;
        ManualRunLoop loop(localTime(2024, 5, 20, 9, 0, 0));
        FakeInputState input;
        FakeWorkspace workspace;
        for (const auto& app : {kSlack, kPlayer, kSafari, kWebKit}) {
            workspace.launch(app);
        }
        c.arrange(input, workspace);
        ScreenTimeRecorder r(workspace, input, nullptr, Defaults::standard());
        r.start();
        loop.advance(5);
        // The holders are only asked for after two idle minutes.
        EXPECT_EQ(input.holderQueries > 0, input.secondsSinceLastInput().value_or(0) > 120) << c.name;
        if (!c.inputClass) {
            EXPECT_TRUE(r.today().runs.empty()) << c.name;
            EXPECT_FALSE(QFile::exists(testing::dayLogFile("2024-05-20"))) << c.name << ": nothing to write";
            continue;
        }
        ASSERT_EQ(r.today().runs.size(), 1u) << c.name;
        const auto& runInput = r.today().runs[0].input;
        if (*c.inputClass == notMeasured) {
            EXPECT_FALSE(runInput.has_value()) << c.name;
        } else {
            ASSERT_TRUE(runInput.has_value()) << c.name;
            EXPECT_EQ((*runInput)[*c.inputClass], 5) << c.name;
        }
    }
}

TEST_F(ScreenTimeRecorderTest, TabReportsDecideTheSite) {
    const QString longTitle = QString(119, QLatin1Char('x')) + QStringLiteral("👩‍💻 and more");
    const struct {
        const char* name;
        QString address;
        std::optional<QString> title;
        RunningApplication reportedBy;
        double ageAtSample;
        const char* key;
        std::optional<QString> keptTitle;
    } cases[] = {
        {"fresh", "https://www.example.com/x", QStringLiteral("Hi"), kFirefox, 5, "site:example.com", QStringLiteral("Hi")},
        {"6 s is still fresh", "https://news.test/", QStringLiteral("Hi"), kFirefox, 6, "site:news.test", std::nullopt},
        {"7 s old", "https://www.example.com/x", std::nullopt, kFirefox, 7, "app:org.mozilla.firefox", std::nullopt},
        {"another browser's report", "https://www.example.com/x", std::nullopt, kChrome, 1, "app:org.mozilla.firefox",
         std::nullopt},
        {"a file", "file:///home/u/a.html", std::nullopt, kFirefox, 1, "app:org.mozilla.firefox", std::nullopt},
        {"localhost", "http://localhost:8080/", std::nullopt, kFirefox, 1, "app:org.mozilla.firefox", std::nullopt},
        {"no host", "about:blank", std::nullopt, kFirefox, 1, "app:org.mozilla.firefox", std::nullopt},
        // Cut after 120 characters as a reader counts them: the emoji stays whole.
        {"long title", "https://example.com/", longTitle, kFirefox, 1, "site:example.com",
         QString(119, QLatin1Char('x')) + QStringLiteral("👩‍💻")},
    };
    for (const auto& c : cases) {
        testing::TemporaryHome home;
        ManualRunLoop loop(localTime(2024, 5, 20, 9, 0, 0));
        ScreenTimeRecorder& r = recorder();
        workspace_.userActivates(kFirefox);
        r.start();
        // The tab was read `ageAtSample` seconds before the sample that comes 5 s after start.
        r.noteBrowserTab(c.address, c.title, c.reportedBy.bundleIdentifier, loop.now() + 5 - c.ageAtSample);
        loop.advance(5);
        ASSERT_EQ(r.today().runs.size(), 1u) << c.name;
        const RecordedRun run = runsOf(r.today())[0];
        EXPECT_EQ(run.key, QString::fromLatin1(c.key)) << c.name;
        EXPECT_EQ(run.title, c.keptTitle) << c.name;
    }
}

// A desktop that cannot tell the application in front still gets site time from the browser that says its window
// has the focus; one that can tell, and names nothing, gets none.
TEST_F(ScreenTimeRecorderTest, WithoutAFrontApplicationTheFocusedBrowsersTabGivesSiteTime) {
    const struct {
        const char* name;
        bool desktopTellsTheFront;
        std::optional<QString> focusedAddress;
        std::vector<QString> keys;
    } cases[] = {
        {"focused browser tab", false, QStringLiteral("https://www.example.com/a"), {QStringLiteral("site:example.com")}},
        {"no browser has the focus", false, std::nullopt, {}},
        {"a page without a site", false, QStringLiteral("about:blank"), {}},
        {"the desktop says nothing is in front", true, QStringLiteral("https://www.example.com/a"), {}},
    };
    for (const auto& c : cases) {
        testing::TemporaryHome home;
        ManualRunLoop loop(localTime(2024, 5, 20, 9, 0, 0));
        FakeWorkspace workspace;
        workspace.setAvailable(c.desktopTellsTheFront);
        recorder_ = std::make_unique<ScreenTimeRecorder>(workspace, input_, nullptr, Defaults::standard());
        ScreenTimeRecorder& r = *recorder_;
        r.focusedBrowserTab = [&]() -> std::optional<FrontTabReport> {
            if (!c.focusedAddress) {
                return std::nullopt;
            }
            return FrontTabReport{*c.focusedAddress, QStringLiteral("Title"), kFirefox.bundleIdentifier, loop.now()};
        };
        r.start();
        loop.advance(10);
        std::vector<QString> keys;
        for (const RecordedRun& run : runsOf(r.today())) {
            keys.push_back(run.key);
        }
        EXPECT_EQ(keys, c.keys) << c.name;
        recorder_.reset();
    }
}

TEST_F(ScreenTimeRecorderTest, TitlesOnlyForListedSitesAndTheWatcherIsToldWhetherToAsk) {
    EXPECT_TRUE(recorder({"example.com"}).wantsTitles());
    ScreenTimeRecorder& r = recorder({});
    EXPECT_FALSE(r.wantsTitles());

    workspace_.userActivates(kFirefox);
    r.start();
    FrontTabSink& sink = r;
    sink.noteBrowserTab({"https://example.com/", QStringLiteral("Secret"), kFirefox.bundleIdentifier, loop_.now()});
    sampleFor(5);
    EXPECT_THAT(runsOf(r.today()), ElementsAre(RecordedRun{"site:example.com", kNine, kNine + 5, input({{still, 5}}), {}}));
    EXPECT_FALSE(r.today().titles.has_value());
}

TEST_F(ScreenTimeRecorderTest, VideosOfATrackedChannelCountUnderTheChannelOnceKnown) {
    ScreenTimeRecorder& r = recorder({}, {"youtube.com/@chan", "youtube.com/playlist?list=PL1"});
    const QString watch = QStringLiteral("https://www.youtube.com/watch?v=vid1");
    r.noteBrowserTab(watch, std::nullopt, kFirefox.bundleIdentifier);
    EXPECT_EQ(r.lastURL()->host, "youtube.com") << "counted under the site while the channel is unknown";
    r.noteBrowserTab(watch, std::nullopt, kFirefox.bundleIdentifier);
    ASSERT_EQ(http_.pendingCount(), 1u) << "one lookup per video in flight";
    http_.respond(200, R"({"author_url":"https://www.youtube.com/@Chan"})");
    r.noteBrowserTab(watch, std::nullopt, kFirefox.bundleIdentifier);
    EXPECT_EQ(r.lastURL()->host, "youtube.com/@chan");

    r.noteBrowserTab("https://www.youtube.com/watch?v=vid1&list=PL1", std::nullopt, kFirefox.bundleIdentifier);
    EXPECT_EQ(r.lastURL()->host, "youtube.com/playlist?list=PL1") << "the tracked playlist wins";
    r.noteBrowserTab("https://www.youtube.com/@other", std::nullopt, kFirefox.bundleIdentifier);
    EXPECT_EQ(r.lastURL()->host, "youtube.com");
    EXPECT_EQ(http_.sentRequests().size(), 1u);

    ScreenTimeRecorder& untracked = recorder({}, {});
    untracked.noteBrowserTab("https://www.youtube.com/watch?v=vid2", std::nullopt, kFirefox.bundleIdentifier);
    EXPECT_EQ(http_.sentRequests().size(), 1u) << "with nothing tracked no address is looked up";
}

TEST_F(ScreenTimeRecorderTest, MidnightEndsTheDayAndContinuesAStoredLogOfTheNext) {
    loop_.advance(localTime(2024, 5, 20, 23, 59, 58) - loop_.now());
    testing::storeDayLog("2024-05-21", {{"app:earlier", 0, 0 + 1}});
    ScreenTimeRecorder& r = recorder();
    std::vector<std::string> order;
    r.onDayEnded = [&](const QString& day) { order.push_back("ended " + day.toStdString()); };
    r.onChange = [&] { order.push_back("changed"); };
    workspace_.userActivates(kSlack);
    r.start();
    input_.setScreenLocked(true);
    sampleFor(5);  // 00:00:03, nothing credited: the roll of the day alone tells the model
    EXPECT_THAT(order, ElementsAre("ended 2024-05-20", "changed"));
    EXPECT_TRUE(QFile::exists(testing::dayLogFile("2024-05-20"))) << "the ended day is written at once";
    EXPECT_EQ(r.today().day, "2024-05-21");
    input_.setScreenLocked(false);
    sampleFor(5);
    EXPECT_THAT(runsOf(r.today()), ElementsAre(RecordedRun{"app:earlier", 0, 1, std::nullopt, {}},
                                               RecordedRun{"app:com.tinyspeck.slackmacgap", 3, 8, input({{still, 5}}), {}}));

    // The first sample of a day credits from midnight on, never before it.
    ScreenTimeStore::clearHistory();
    r.reloadToday();
    EXPECT_TRUE(r.today().runs.empty());
    EXPECT_EQ(order.back(), "changed");
}

TEST_F(ScreenTimeRecorderTest, TheFirstSampleOfANewDayStartsAtMidnight) {
    loop_.advance(localTime(2024, 5, 20, 23, 59, 58) - loop_.now());
    ScreenTimeRecorder& r = recorder();
    workspace_.userActivates(kSlack);
    r.start();
    sampleFor(5);
    EXPECT_EQ(r.today().day, "2024-05-21");
    EXPECT_THAT(runsOf(r.today()), ElementsAre(RecordedRun{"app:com.tinyspeck.slackmacgap", 0, 3, input({{still, 3}}), {}}));
    EXPECT_THAT(endedDays_, ElementsAre("2024-05-20"));
    EXPECT_EQ(ScreenTimeStore::readDayLog("2024-05-20")->runs.size(), 0u) << "the old day's last seconds are not credited";
}

}  // namespace
}  // namespace plumloft
