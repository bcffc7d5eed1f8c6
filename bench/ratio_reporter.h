#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <thread>

namespace plumloft::bench {

// The console report, then each benchmark's baseline time over its incremental time: the medians when the runs
// are repeated (the machine is shared), else the single run's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || !(median || run.run_type == Run::RT_Iteration)) {
                continue;
            }
            const std::string& name = run.run_name.function_name;
            const std::string& args = run.run_name.args;
            if (median || !medians_[name].contains(args)) {
                times_[name][args] = run.GetAdjustedRealTime();
            }
            if (median) {
                medians_[name].insert(args);
            }
        }
    }
    // Each run whose last argument is 0 (the baseline) against each run with the same other arguments.
    void Finalize() override {
        ConsoleReporter::Finalize();
        GetOutputStream() << "\nbaseline / now (" << std::thread::hardware_concurrency() << " cores):\n";
        for (const auto& [name, byArgs] : times_) {
            for (const auto& [args, base] : byArgs) {
                if (!args.ends_with(":0")) {
                    continue;
                }
                const std::string prefix = args.substr(0, args.size() - 1);
                for (const auto& [other, now] : byArgs) {
                    if (other != args && other.starts_with(prefix) && other.find('/', prefix.size()) == std::string::npos &&
                        now > 0) {
                        GetOutputStream() << "  " << name << " (" << args << " / " << other << "): " << base << " ms / " << now
                                          << " ms = " << base / now << "x\n";
                    }
                }
            }
        }
    }

private:
    std::map<std::string, std::map<std::string, double>> times_;
    std::map<std::string, std::set<std::string>> medians_;
};

}  // namespace plumloft::bench
