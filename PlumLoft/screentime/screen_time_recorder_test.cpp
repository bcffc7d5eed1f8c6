#include "PlumLoft/screentime/screen_time_recorder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PlumLoft/screentime/testing/obey_file_permissions.h"
#include "PlumLoft/screentime/testing/screen_time_fixture.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/set_aside_files.h"
#include "platform/input-state/fake_input_state.h"
#include "platform/network/fake_http_client.h"
#include "platform/workspace/fake_workspace.h"

namespace plumloft {
namespace {

using namespace input_class;
using ::testing::ElementsAre;
using testing::localTime;
using testing::ObeyFilePermissions;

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

// Today's file as a fault left it when the program starts. Tests run as root in CI, which reads a file whatever
// its mode: ObeyFilePermissions takes that power from the test's thread, so that mode 0 stops the recorder's
// reads as it stops a user's.
TEST_F(ScreenTimeRecorderTest, ADayFileThatCannotBeReadIsSetAsideAndRecordingGoesOnInAFreshOne) {
    const QByteArray overlapping = R"({"day":"2024-05-20","keys":["app:earlier"],"runs":[{"start":0,"end":3600,"key":0},)"
                                   R"({"start":0,"end":3600,"key":0},{"start":1800,"end":5400,"key":0}]})";
    const struct {
        const char* name;
        std::function<void(const QString& path)> arrange;
        const char* reason;
        std::function<bool(const QString& kept)> keptAsItWas;
        qint64 recorded;  // in today's file after the first sample
    } cases[] = {
        {"no read permission",
         [](const QString& path) {
             testing::storeDayLog("2024-05-20", {{"app:earlier", 100, 200}});
             ASSERT_TRUE(QFile::setPermissions(path, {}));
         },
         "Permission denied",
         [](const QString& kept) {
             return ScreenTimeStore::decodeDayLog(testing::readFile(kept), "2024-05-20", nullptr).has_value();
         },
         5},
        {"a folder in its place",
         [](const QString& path) {
             ASSERT_TRUE(QDir().mkpath(path));
             ASSERT_TRUE(testing::writeFile(path + "/notes.txt", "mine"));
         },
         "a folder is in its place", [](const QString& kept) { return testing::readFile(kept + "/notes.txt") == "mine"; }, 5},
        {"does not decode", [](const QString& path) { ASSERT_TRUE(testing::writeFile(path, "{\"day\":")); },
         "unterminated object", [](const QString& kept) { return testing::readFile(kept) == "{\"day\":"; }, 5},
        // Repaired rather than dropped: what a day can hold stays today's, the rest is in the kept copy.
        {"runs overlap", [&](const QString& path) { ASSERT_TRUE(testing::writeFile(path, overlapping)); },
         "2 runs overlap earlier runs", [&](const QString& kept) { return testing::readFile(kept) == overlapping; }, 5405},
    };
    for (const auto& c : cases) {
        testing::TemporaryHome home;
        ManualRunLoop loop(localTime(2024, 5, 20, 9, 0, 0));
        const QString path = testing::dayLogFile("2024-05-20");
        const QString kept = path + ".unreadable-20240520-090000";
        {
            ObeyFilePermissions asAUser;
            c.arrange(path);
            workspace_.userActivates(kSlack);
            ScreenTimeRecorder r(workspace_, input_, nullptr, Defaults::standard());
            r.start();
            loop.advance(5);
            r.saveOnTerminate();
        }
        ASSERT_TRUE(QFileInfo::exists(kept)) << c.name;
        EXPECT_TRUE(c.keptAsItWas(kept)) << c.name;
        const auto today = ScreenTimeStore::readDayLog("2024-05-20");
        ASSERT_TRUE(today.has_value()) << c.name << ": recorded in a fresh file";
        EXPECT_EQ(totalSeconds(*today), c.recorded) << c.name;
        EXPECT_THAT(home.readLog().toStdString(), ::testing::HasSubstr("; kept as " + kept.toStdString())) << c.name;
        ASSERT_EQ(SetAsideFiles::shared().files().size(), 1u) << c.name;
        EXPECT_EQ(SetAsideFiles::shared().files()[0].what, "Screen time of 2024-05-20") << c.name;
        EXPECT_THAT(SetAsideFiles::shared().files()[0].reason.toStdString(), ::testing::HasSubstr(c.reason)) << c.name;

        // The next start goes on with the fresh file and sets nothing more aside.
        ScreenTimeRecorder again(workspace_, input_, nullptr, Defaults::standard());
        EXPECT_EQ(again.today(), *today) << c.name;
        EXPECT_EQ(QDir(ScreenTimeStore::folderPath()).entryList({"*.unreadable-*"}, QDir::AllEntries).size(), 1) << c.name;
    }
}

// The seconds of each stored day, once the recorder has quit.
std::map<QString, qint64> storedDays() {
    std::map<QString, qint64> days;
    for (const QString& day : ScreenTimeStore::loggedDays()) {
        days[day] = totalSeconds(ScreenTimeStore::readDayLog(day).value_or(ScreenTimeDayLog::empty(day)));
    }
    return days;
}

// What a case does to the recorder and the clocks.
class TimeTravel {
public:
    TimeTravel(ManualRunLoop& loop, std::function<void()> startRecorder, std::function<void()> quit)
        : loop_(loop), start_(std::move(startRecorder)), quit_(std::move(quit)) {}
    void sample(double seconds) { loop_.advance(seconds); }
    // The program quits, `seconds` pass, and it starts again in `zone`.
    void restartIn(const char* zone, double seconds = 10) {
        quit_();
        loop_.advance(seconds);
        Calendar::setCurrentTimeZoneForTesting(zone);
        start_();
    }
    // The computer's zone changes while the program runs.
    void moveTo(const char* zone) { Calendar::setCurrentTimeZoneForTesting(zone); }
    // The clock is set `seconds` back (or forward, when negative) between two samples.
    void setClockBack(double seconds) { loop_.setWallClock(loop_.now() - seconds); }

private:
    ManualRunLoop& loop_;
    std::function<void()> start_;
    std::function<void()> quit_;
};

// Local time can go back within a day; the seconds after the step are as real as those before them.
TEST_F(ScreenTimeRecorderTest, TimeIsKeptWhenTheLocalClockGoesBackAndCountedOnce) {
    const struct {
        const char* name;
        const char* zone;
        Date (*startsAt)();  // a local time of `zone`
        std::function<void(TimeTravel&)> travel;
        std::map<QString, qint64> days;
        bool stepBackLogged;
    } cases[] = {
        {"forward",
         "Europe/Berlin",
         [] { return localTime(2024, 5, 20, 15, 0); },
         [](TimeTravel& t) { t.sample(40); },
         {{"2024-05-20", 40}},
         false},
        {"quit and start again at once, same zone",
         "Europe/Berlin",
         [] { return localTime(2024, 5, 20, 15, 0); },
         [](TimeTravel& t) {
             t.sample(20);
             t.restartIn("Europe/Berlin", 0);
             t.sample(20);
         },
         {{"2024-05-20", 40}},
         false},
        {"restart in a zone an hour west",
         "Europe/Berlin",
         [] { return localTime(2024, 5, 20, 15, 0); },
         [](TimeTravel& t) {
             t.sample(20);
             t.restartIn("Europe/London");
             t.sample(40);
         },
         {{"2024-05-20", 60}},
         true},
        {"the zone moves west while recording",
         "Europe/Berlin",
         [] { return localTime(2024, 5, 20, 15, 0); },
         [](TimeTravel& t) {
             t.sample(20);
             t.moveTo("America/New_York");
             t.sample(40);
         },
         {{"2024-05-20", 60}},
         true},
        // The sample that sees the step cannot tell how long it was; the ones after it count in full.
        {"the clock is set back ten minutes",
         "Europe/Berlin",
         [] { return localTime(2024, 5, 20, 15, 0); },
         [](TimeTravel& t) {
             t.sample(20);
             t.setClockBack(600);
             t.sample(40);
         },
         {{"2024-05-20", 55}},
         true},
        // Forward looks like a pause: the sample after it credits at most 10 s.
        {"the clock is set forward",
         "Europe/Berlin",
         [] { return localTime(2024, 5, 20, 15, 0); },
         [](TimeTravel& t) {
             t.sample(20);
             t.setClockBack(-600);
             t.sample(40);
         },
         {{"2024-05-20", 65}},
         false},
        // 27 October 2024: at 03:00 summer time Berlin's clocks show 02:00 again. A day counts real seconds
        // from midnight, so the repeated hour follows the first.
        {"summer time ends",
         "Europe/Berlin",
         [] { return localTime(2024, 10, 27, 2, 59, 40); },
         [](TimeTravel& t) { t.sample(40); },
         {{"2024-10-27", 40}},
         false},
        {"summer time ends and the program starts again in the repeated hour",
         "Europe/Berlin",
         [] { return localTime(2024, 10, 27, 2, 59, 40); },
         [](TimeTravel& t) {
             t.sample(20);
             t.restartIn("Europe/Berlin");
             t.sample(20);
         },
         {{"2024-10-27", 40}},
         false},
        {"across midnight",
         "Europe/Berlin",
         [] { return localTime(2024, 5, 20, 23, 59, 30); },
         [](TimeTravel& t) { t.sample(40); },
         {{"2024-05-20", 25}, {"2024-05-21", 10}},
         false},
        {"across midnight, then back to the day before in a zone west",
         "Europe/Berlin",
         [] { return localTime(2024, 5, 20, 23, 59, 30); },
         [](TimeTravel& t) {
             t.sample(40);
             t.restartIn("Europe/London");
             t.sample(20);
         },
         {{"2024-05-20", 45}, {"2024-05-21", 10}},
         true},
    };
    for (const auto& c : cases) {
        testing::TemporaryHome home;
        Calendar::setCurrentTimeZoneForTesting(c.zone);
        ManualRunLoop loop(c.startsAt());
        FakeInputState input;
        workspace_.userActivates(kSlack);
        std::unique_ptr<ScreenTimeRecorder> r;
        TimeTravel travel(
            loop,
            [&] {
                r = std::make_unique<ScreenTimeRecorder>(workspace_, input, nullptr, Defaults::standard());
                r->start();
            },
            [&] {
                r->saveOnTerminate();
                r.reset();
            });
        r = std::make_unique<ScreenTimeRecorder>(workspace_, input, nullptr, Defaults::standard());
        r->start();
        c.travel(travel);
        r->saveOnTerminate();
        EXPECT_EQ(storedDays(), c.days) << c.name;
        EXPECT_EQ(home.readLog().contains("the local time went back"), c.stepBackLogged) << c.name;
        Calendar::setCurrentTimeZoneForTesting("Europe/Berlin");
    }
}

}  // namespace
}  // namespace plumloft
