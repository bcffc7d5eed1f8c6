// The cost of one `log` call on the calling thread: a defaults read, a string concatenation and an enqueue.
// The file work happens on the logger's queue and is not part of the figure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "bench/bench_main.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/text_logger.h"

namespace {

using namespace plumloft;

// Baseline: building the tagged line alone, to show what the enqueue adds.
void BM_TaggedLineOnly(benchmark::State& state) {
    const QString message = QStringLiteral("bundleId com.example.editor became active");
    for (auto _ : state) {
        benchmark::DoNotOptimize(taggedLine(LogCategory::APP, message));
    }
}
BENCHMARK(BM_TaggedLineOnly);

// The "loggingActive" read every call makes, on its own.
void BM_LoggingActiveRead(benchmark::State& state) {
    sharedDefaults().setBool(QStringLiteral("loggingActive"), true);
    const QString key = QStringLiteral("loggingActive");
    for (auto _ : state) {
        benchmark::DoNotOptimize(sharedDefaults().boolForKey(key));
    }
}
BENCHMARK(BM_LoggingActiveRead);

// One `log` call while another program holds the settings' writers' lock and this process has a write waiting for
// its turn: the call reads the settings from memory and does not wait for the lock.
void BM_LogWhileTheSettingsLockIsHeld(benchmark::State& state) {
    Defaults& suite = sharedDefaults();
    suite.setBool(QStringLiteral("loggingActive"), true);
    const int holder = ::open(QFile::encodeName(suite.filePath() + QStringLiteral(".flock")).constData(), O_RDWR | O_CLOEXEC);
    ::flock(holder, LOCK_EX);
    suite.setInteger(QStringLiteral("waitingWrite"), 1);
    const QString message = QStringLiteral("bundleId com.example.editor became active");
    for (auto _ : state) {
        log(LogCategory::APP, message);
    }
    ::close(holder);
    suite.synchronize();
}
BENCHMARK(BM_LogWhileTheSettingsLockIsHeld);

// Opening a settings suite, the read on the way to the browsers' connection at start: a suite of a few hundred
// keys (the baseline), and files of 50 MB, valid JSON or not, which are kept aside unread.
void BM_OpenSuite(benchmark::State& state) {
    const QString path = QDir::homePath() + QStringLiteral("/open-bench.json");
    QByteArray content;
    switch (state.range(0)) {
    case 0:
        content = "{";
        for (int i = 0; i < 300; ++i) {
            content += "\"key" + QByteArray::number(i) + "\": \"value of the key\",";
        }
        content += "\"last\": 1}";
        break;
    case 1:
        content = "{\"a\":\"" + QByteArray(50 * 1000 * 1000, 'x') + "\"}";
        break;
    default:
        content = QByteArray(50 * 1000 * 1000, '{');
        break;
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString& kept : QDir(QDir::homePath()).entryList({QStringLiteral("open-bench.json.*")}, QDir::Files)) {
            QFile::remove(QDir::homePath() + QLatin1Char('/') + kept);
        }
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(content);
        file.close();
        state.ResumeTiming();
        Defaults suite(QStringLiteral("open-bench"), path);
        benchmark::DoNotOptimize(suite.allKeys().size());
    }
}
BENCHMARK(BM_OpenSuite)->Arg(0)->Arg(1)->Arg(2)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_LogCall(benchmark::State& state) {
    const QString message = QStringLiteral("bundleId com.example.editor became active");
    for (auto _ : state) {
        log(LogCategory::APP, message);
    }
}
BENCHMARK(BM_LogCall);

}  // namespace

int main(int argc, char** argv) {
    return plumloft::bench::runInTemporaryHome(argc, argv, [] { TextLogger::shared().flush(60); });
}
