// The cost of one `log` call on the calling thread: a defaults read, a string concatenation and an enqueue.
// The file work happens on the logger's queue and is not part of the figure.
#include <benchmark/benchmark.h>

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
