// The built application as a user meets it, each run a fresh process on Qt's offscreen platform in a fresh home:
// the time from starting the program to its first window on the display, and for every page of the screen
// gallery (`plumloft --gallery-page <title>`) the time from building the page to its first picture, with the
// process's resident memory at that moment, and the time the page then takes to paint again at twice the
// resolution (as the page's log line gives it); start-up also gives the processor time the program had until then,
// which a loaded machine leaves nearly as it is while it stretches the elapsed time. The ends are the log lines the
// application writes then. The application listens on its browser port, so run this in a private network namespace
// (`unshare -n`, loopback up). The worst pages are printed at the end. `--baseline=<an older plumloft>` measures each
// page, and the start, with that program too, just before this build's, and prints each page's ratios.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

namespace plumloft::bench {
namespace {

// The program beside this one; with `--baseline=<program>`, that one for the gallery pages' baseline runs.
QString& baselineProgram() {
    static QString path;
    return path;
}

QString program(bool baseline = false) {
    return baseline ? baselineProgram() : QCoreApplication::applicationDirPath() + QStringLiteral("/plumloft");
}

// Resident memory of a running process, in MiB; -1 when it cannot be read.
double residentMiB(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
        }
    }
    return -1;
}

// Processor time all threads of a running process have had so far, in milliseconds; -1 when it cannot be read.
// Unlike the elapsed time it leaves out the waiting for a processor, which a loaded machine adds.
double processorMs(qint64 pid) {
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    double total = 0;
    bool read = false;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (schedstat.open(QIODevice::ReadOnly)) {
            total += schedstat.readAll().split(' ').front().toDouble() / 1e6;
            read = true;
        }
    }
    return read ? total : -1;
}

// How many shared libraries a running process has mapped: each one the dynamic loader had to map and relocate.
double sharedLibraries(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly)) {
        return -1;
    }
    std::set<QByteArray> libraries;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path >= 0 && line.indexOf(".so", path) >= 0) {
            libraries.insert(line.mid(path));
        }
    }
    return double(libraries.size());
}

struct Launch {
    bool reached = false;
    // From starting the program to the line that ends the wait.
    double elapsedMs = 0;
    double processorMs = -1;
    double sharedLibraries = -1;
    double residentMiB = -1;
    // From starting the program to the line `memoryAt` accepted, when one did.
    double markedMs = -1;
    // What the program wrote before that line, one entry a line; the line itself last.
    QStringList lines;
};

// Starts the application with `arguments` in a home of its own and waits for a line of its output that `done`
// accepts; the process is killed then (the application may refuse to quit on a signal). The resident memory is
// read at that line, or at the first line `memoryAt` accepts when it is given.
Launch launch(const QStringList& arguments, const std::function<bool(const QString&)>& done,
              const std::function<bool(const QString&)>& memoryAt = {}, bool baseline = false) {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    Launch result;
    QElapsedTimer clock;
    clock.start();
    // The application's log echo is block-buffered on a pipe: a line at a time, it arrives when it is written.
    process.start(QStringLiteral("stdbuf"), QStringList{QStringLiteral("-oL"), program(baseline)} + arguments);
    QByteArray pending;
    while (!result.reached && clock.elapsed() < 60'000 && process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(50);
        pending += process.readAll();
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            result.lines << line;
            if (memoryAt && result.markedMs < 0 && memoryAt(line)) {
                result.markedMs = double(clock.nsecsElapsed()) / 1e6;
                result.residentMiB = residentMiB(process.processId());
            }
            if (done(line)) {
                result.elapsedMs = double(clock.nsecsElapsed()) / 1e6;
                result.processorMs = processorMs(process.processId());
                result.sharedLibraries = sharedLibraries(process.processId());
                if (!memoryAt) {
                    result.residentMiB = residentMiB(process.processId());
                }
                result.reached = true;
                break;
            }
        }
    }
    process.kill();
    process.waitForFinished(10'000);
    return result;
}

// Start-up: from exec to the first window (the first run's) on the display. Counted before it: lines written
// more than once, and the relaunch helper's registration, which asks the service manager.
void BM_StartToFirstWindow(benchmark::State& state) {
    double repeated = 0;
    double registrations = 0;
    double resident = 0;
    double processor = 0;
    double libraries = 0;
    for (auto _ : state) {
        const Launch run = launch(
            {}, [](const QString& line) { return line.contains(QLatin1String("First window shown")); }, {},
            !baselineProgram().isEmpty() && state.range(0) == 0);
        if (!run.reached) {
            state.SkipWithError("the first window was not shown within a minute");
            return;
        }
        state.SetIterationTime(run.elapsedMs / 1000);
        std::map<QString, int> seen;
        for (const QString& line : run.lines) {
            ++seen[line];
        }
        repeated = double(std::count_if(seen.begin(), seen.end(), [](const auto& s) { return s.second > 1; }));
        registrations = double(run.lines.filter(QStringLiteral("Registering relaunch helper")).size());
        resident = run.residentMiB;
        processor = run.processorMs;
        libraries = run.sharedLibraries;
    }
    state.counters["shared_libraries"] = libraries;
    state.counters["processor_ms"] = processor;
    state.counters["repeated_lines"] = repeated;
    state.counters["helper_registrations"] = registrations;
    state.counters["resident_MiB"] = resident;
}

// One gallery page: its first paint (as the page's own log line gives it), the whole launch and the memory, and
// the page painted again at twice the resolution after that.
void galleryPage(benchmark::State& state, const QString& title) {
    static const QRegularExpression painted(QStringLiteral(R"(painted after (\d+) ms)"));
    static const QRegularExpression repainted(QStringLiteral(R"(repainted at 2x in ([\d.]+) ms)"));
    double launchMs = 0;
    double resident = 0;
    double repaintMs = -1;
    for (auto _ : state) {
        std::optional<double> firstPaintMs;
        // The memory with the page open as it first shows, before the repaint's picture at twice the size.
        const auto firstPainted = [&](const QString& line) {
            const auto first = painted.match(line);
            if (first.hasMatch() && line.startsWith(QLatin1String("Gallery page \""))) {
                firstPaintMs = first.captured(1).toDouble();
            }
            return first.hasMatch();
        };
        const Launch run = launch(
            {QStringLiteral("--gallery-page"), title},
            [&](const QString& line) {
                return line.startsWith(QLatin1String("Gallery page \"")) && repainted.match(line).hasMatch();
            },
            firstPainted, !baselineProgram().isEmpty() && state.range(0) == 0);
        if (!run.reached || !firstPaintMs) {
            state.SkipWithError("the page was not painted within a minute");
            return;
        }
        state.SetIterationTime(*firstPaintMs / 1000);
        repaintMs = repainted.match(run.lines.back()).captured(1).toDouble();
        launchMs = run.markedMs;
        resident = run.residentMiB;
    }
    state.counters["exec_to_paint_ms"] = launchMs;
    state.counters["resident_MiB"] = resident;
    state.counters["repaint_2x_ms"] = repaintMs;
}

// The console report, then the three gallery pages slowest to paint and the three largest in memory.
class GalleryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            // With a baseline program, its runs are the pages' "build:0" and this build's "build:1". The build is
            // kept apart from the name: a page's own title may end in parentheses.
            const PageKey name{run.run_name.function_name, run.run_name.args};
            if (run.error_occurred || !run.run_name.function_name.starts_with("gallery/") ||
                !(median || run.run_type == Run::RT_Iteration)) {
                continue;
            }
            if (median || !medians_.contains(name)) {
                const auto counter = [&run](const char* key) {
                    const auto found = run.counters.find(key);
                    return found != run.counters.end() ? double(found->second) : -1;
                };
                pages_[name] = {run.GetAdjustedRealTime(), counter("resident_MiB"), counter("repaint_2x_ms")};
            }
            if (median) {
                medians_.insert(name);
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const std::string build : {"", "build:0", "build:1"}) {
            std::vector<std::pair<std::string, Page>> pages;
            for (const auto& [name, page] : pages_) {
                if (name.second == build) {
                    pages.emplace_back(name.first, page);
                }
            }
            if (pages.empty()) {
                continue;
            }
            const auto worst = [&](const char* what, auto key, const char* unit) {
                std::sort(pages.begin(), pages.end(),
                          [&](const auto& a, const auto& b) { return key(a.second) > key(b.second); });
                GetOutputStream() << "\nworst gallery pages" << (build.empty() ? "" : " (" + build + ")") << " by " << what
                                  << " of " << pages.size() << " (" << std::thread::hardware_concurrency() << " cores):\n";
                for (size_t i = 0; i < std::min<size_t>(3, pages.size()); ++i) {
                    GetOutputStream() << "  " << pages[i].first << ": " << key(pages[i].second) << unit << "\n";
                }
            };
            worst(
                "first paint", [](const Page& p) { return p.firstPaintMs; }, " ms");
            worst(
                "resident memory", [](const Page& p) { return p.residentMiB; }, " MiB");
            worst(
                "2x repaint", [](const Page& p) { return p.repaint2xMs; }, " ms");
        }
        // Each page's baseline figure over this build's, from the runs side by side.
        for (const auto& [name, base] : pages_) {
            if (name.second != "build:0") {
                continue;
            }
            const std::string& page = name.first;
            const auto now = pages_.find({page, "build:1"});
            if (now != pages_.end() && now->second.firstPaintMs > 0 && now->second.repaint2xMs > 0) {
                GetOutputStream() << "  " << page << ": first paint " << base.firstPaintMs << " / " << now->second.firstPaintMs
                                  << " ms = " << base.firstPaintMs / now->second.firstPaintMs << "x, 2x repaint "
                                  << base.repaint2xMs << " / " << now->second.repaint2xMs
                                  << " ms = " << base.repaint2xMs / now->second.repaint2xMs << "x, memory " << base.residentMiB
                                  << " / " << now->second.residentMiB << " MiB\n";
            }
        }
    }

private:
    struct Page {
        double firstPaintMs = -1;
        double residentMiB = -1;
        double repaint2xMs = -1;
    };
    // A page's benchmark name and its arguments ("build:0", "build:1" or none).
    using PageKey = std::pair<std::string, std::string>;
    std::map<PageKey, Page> pages_;
    std::set<PageKey> medians_;
};

QStringList galleryTitles() {
    QProcess list;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    list.setProcessEnvironment(env);
    list.setProcessChannelMode(QProcess::SeparateChannels);
    list.start(program(), {QStringLiteral("--gallery-list")});
    list.waitForFinished(60'000);
    return QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace
}  // namespace plumloft::bench

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // `--baseline=<program>`: the start and every gallery page are measured with that program too, just before this
    // build's.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with("--baseline=")) {
            plumloft::bench::baselineProgram() = QString::fromLocal8Bit(argv[i] + std::string_view("--baseline=").size());
        }
    }
    benchmark::AddCustomContext("cores", std::to_string(std::thread::hardware_concurrency()));
    using namespace plumloft::bench;
    auto* start = benchmark::RegisterBenchmark("start_to_first_window", BM_StartToFirstWindow)
                      ->UseManualTime()
                      ->Iterations(1)
                      ->Unit(benchmark::kMillisecond);
    if (!baselineProgram().isEmpty()) {
        start->ArgName("build")->Arg(0)->Arg(1);
    }
    for (const QString& title : galleryTitles()) {
        auto* page = benchmark::RegisterBenchmark(("gallery/" + title.toStdString()).c_str(),
                                                  [title](benchmark::State& state) { galleryPage(state, title); })
                         ->UseManualTime()
                         ->Iterations(1)
                         ->Unit(benchmark::kMillisecond);
        if (!baselineProgram().isEmpty()) {
            page->ArgName("build")->Arg(0)->Arg(1);
        }
    }
    GalleryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
