// The cost of one `log` call on the calling thread: a defaults read, a string concatenation and an enqueue.
// The file work happens on the logger's queue and is not part of the figure.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <iostream>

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

void BM_LogCall(benchmark::State& state) {
    const QString message = QStringLiteral("bundleId com.example.editor became active");
    for (auto _ : state) {
        log(LogCategory::APP, message);
    }
}
BENCHMARK(BM_LogCall);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    // The echo to standard output goes to /dev/null so the terminal does not dominate the figure; the report
    // goes to standard error.
    if (!std::freopen("/dev/null", "w", stdout)) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    TextLogger::shared().flush(60);
    benchmark::Shutdown();
    return 0;
}
