#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <iostream>

namespace plumloft::bench {

// Runs the registered benchmarks in a home of their own (HOME and the XDG folders in a temporary directory). The
// echo of log lines to standard output goes to /dev/null so that the terminal does not weigh on the figures; the
// report goes to standard error. `afterRun` runs before the benchmark library shuts down.
inline int runInTemporaryHome(int argc, char** argv, const std::function<void()>& afterRun = {}) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/data")));
    if (!std::freopen("/dev/null", "w", stdout)) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (afterRun) {
        afterRun();
    }
    benchmark::Shutdown();
    return 0;
}

}  // namespace plumloft::bench
