// Screen time over fifteen days of heavy use: a sample every 5 s for 16 hours a day, 50 distinct items (30
// applications, 20 sites, some with titles), appended as the recorder appends them. Figures: appending one day,
// summing the 15 logs from memory and from disk, and sealing them into an empty ledger; parsing the 15 files'
// JSON alone is the baseline the others are read against.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <memory>

#include "PlumLoft/screentime/daily_goal_day_summary.h"
#include "PlumLoft/screentime/daily_goal_model.h"
#include "PlumLoft/screentime/daily_goal_settings.h"
#include "PlumLoft/screentime/screen_time_recorder.h"
#include "PlumLoft/screentime/screen_time_store.h"
#include "PlumLoft/screentime/testing/fake_daily_goal_engine_link.h"
#include "bench/bench_main.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/input-state/fake_input_state.h"
#include "platform/notifications/fake_user_notification_center.h"
#include "platform/workspace/fake_workspace.h"

namespace {

using namespace plumloft;

constexpr int kDays = 15;
constexpr int kItems = 50;
constexpr int kSites = 20;
constexpr qint64 kSample = 5;
constexpr qint64 kFirstSecond = 7 * 3600;
constexpr qint64 kSamplesPerDay = 16 * 3600 / kSample;

QString itemKey(int index) {
    return index < kSites ? QStringLiteral("site:site%1.test").arg(index) : QStringLiteral("app:org.example.app%1").arg(index);
}

// One day as the recorder builds it: stays of 1 to 60 samples on one item, input mostly typing or active, a
// passive stretch now and then, titles on a few sites.
ScreenTimeDayLog heavyDay(const QString& day, quint32 seed) {
    QRandomGenerator random(seed);
    ScreenTimeDayLog log = ScreenTimeDayLog::empty(day);
    qint64 sample = 0;
    while (sample < kSamplesPerDay) {
        const int item = static_cast<int>(random.bounded(kItems));
        const qint64 stay = 1 + random.bounded(60);
        const bool passive = random.bounded(20) == 0;
        for (qint64 i = 0; i < stay && sample < kSamplesPerDay; ++i, ++sample) {
            const qint64 end = kFirstSecond + (sample + 1) * kSample;
            const int inputClass = passive ? input_class::passive : static_cast<int>(random.bounded(4));
            std::optional<QString> title;
            if (item < 5) {
                title = QStringLiteral("Page %1 of site %2").arg(random.bounded(10)).arg(item);
            }
            log.appendRun(itemKey(item), end - kSample, end, inputClass, title);
        }
    }
    return log;
}

struct Fixture {
    Fixture() {
        Calendar::setCurrentTimeZoneForTesting("Europe/Berlin");
        loop = std::make_unique<ManualRunLoop>(*Calendar::current().date(2024, 5, 20, 6, 0));
        const Calendar calendar = Calendar::current();
        for (int daysAgo = 1; daysAgo <= kDays; ++daysAgo) {
            const QString day = calendar.dayKey(calendar.dateByAddingDays(-daysAgo, loop->now()));
            logs.push_back(heavyDay(day, static_cast<quint32>(daysAgo)));
            ScreenTimeStore::writeDayLog(logs.back());
            QFile file(ScreenTimeStore::folderPath() + QLatin1Char('/') + day + QStringLiteral(".json"));
            file.open(QIODevice::ReadOnly);
            files.push_back(file.readAll());
        }
        // Ten limited applications and ten block rules, as a user with a few groups has.
        std::vector<QString> apps;
        std::vector<MatchedSiteInfo> rules;
        for (int i = 0; i < 10; ++i) {
            apps.push_back(QStringLiteral("org.example.app%1").arg(kSites + 2 * i));
            rules.push_back(
                MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("site%1.test").arg(2 * i), RuleAction::block));
        }
        link.setGroups({testing::makeGroup(apps, rules)});
        settings = std::make_unique<DailyGoalSettings>(sharedDefaults());
        settings->setProductiveSites({QStringLiteral("site1.test"), QStringLiteral("site3.test")});
        recorder = std::make_unique<ScreenTimeRecorder>(workspace, input, nullptr, Defaults::standard());
        model = std::make_unique<DailyGoalModel>(*recorder, *settings, &link, center);
    }

    std::unique_ptr<ManualRunLoop> loop;
    std::vector<ScreenTimeDayLog> logs;
    std::vector<QByteArray> files;
    testing::FakeDailyGoalEngineLink link;
    FakeWorkspace workspace;
    FakeInputState input;
    FakeUserNotificationCenter center;
    std::unique_ptr<DailyGoalSettings> settings;
    std::unique_ptr<ScreenTimeRecorder> recorder;
    std::unique_ptr<DailyGoalModel> model;
};

Fixture& fixture() {
    static Fixture instance;
    return instance;
}

void BM_ParseFifteenDayFiles(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (const QByteArray& bytes : f.files) {
            benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes));
        }
    }
    qint64 bytes = 0;
    for (const QByteArray& file : f.files) {
        bytes += file.size();
    }
    state.counters["file_kB"] = static_cast<double>(bytes) / kDays / 1024.0;
    state.counters["runs_per_day"] = static_cast<double>(f.logs.front().runs.size());
}
BENCHMARK(BM_ParseFifteenDayFiles)->Unit(benchmark::kMillisecond);

void BM_AppendOneDayOfSamples(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(heavyDay(QStringLiteral("2024-05-19"), 7));
    }
    state.counters["samples"] = static_cast<double>(kSamplesPerDay);
}
BENCHMARK(BM_AppendOneDayOfSamples)->Unit(benchmark::kMillisecond);

void BM_SummarizeFifteenDaysInMemory(benchmark::State& state) {
    Fixture& f = fixture();
    const DailyGoalClassifier classifier = f.model->classifier();
    for (auto _ : state) {
        for (const ScreenTimeDayLog& log : f.logs) {
            benchmark::DoNotOptimize(summarizeDay(log, classifier, 240));
        }
    }
}
BENCHMARK(BM_SummarizeFifteenDaysInMemory)->Unit(benchmark::kMillisecond);

void BM_ReadAndSummarizeFifteenDays(benchmark::State& state) {
    Fixture& f = fixture();
    const DailyGoalClassifier classifier = f.model->classifier();
    for (auto _ : state) {
        for (const ScreenTimeDayLog& log : f.logs) {
            benchmark::DoNotOptimize(summarizeDay(*ScreenTimeStore::readDayLog(log.day), classifier, 240));
        }
    }
}
BENCHMARK(BM_ReadAndSummarizeFifteenDays)->Unit(benchmark::kMillisecond);

// Throws the ledger away and seals the 15 days again: reads, sums and writes the ledger, as after an erase.
void BM_SealFifteenDaysIntoAnEmptyLedger(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.model->rebuildLedger();
    }
    if (f.model->ledger().size() != kDays) {
        state.SkipWithError("not every day was sealed");
    }
}
BENCHMARK(BM_SealFifteenDaysIntoAnEmptyLedger)->Unit(benchmark::kMillisecond);

// The screens' week and pattern questions once the summaries are cached.
void BM_PatternDaysAndHurtSignalsCached(benchmark::State& state) {
    Fixture& f = fixture();
    f.model->hurtSignals();
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.model->hurtSignals());
        benchmark::DoNotOptimize(f.model->weekItems(5));
    }
}
BENCHMARK(BM_PatternDaysAndHurtSignalsCached)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return plumloft::bench::runInTemporaryHome(argc, argv);
}
