// The group model's per-edit work: deciding whether an edit of the time windows loosens a group (two week
// coverages rebuilt from scratch on every call) and turning the whole stored group list into groups and back,
// which the engine does at start-up and on every save. Ten groups is the most the application makes.
#include <benchmark/benchmark.h>

#include <random>

#include "PlumLoft/model/group_list_document.h"
#include "PlumLoft/model/time_window_week_coverage.h"
#include "bench/bench_main.h"
#include "shared-core/testing/test_support.h"

namespace {

using namespace plumloft;
using plumloft::testing::testWindow;

// A busy but ordinary week: work hours on weekdays, a strict evening, lunch breaks and a weekend limit.
std::vector<ScheduleBucket> busyWeek() {
    return {
        {ScheduleKind::limited,
         {testWindow(540, 1020, DayFlags::weekdays), testWindow(600, 1320, DayFlags{DayFlags::saturday, DayFlags::sunday})}},
        {ScheduleKind::strict, {testWindow(1320, 420, DayFlags::everyDay), testWindow(0, 1440, DayFlags::sunday)}},
        {ScheduleKind::breakTime, {testWindow(720, 780, DayFlags::everyDay)}},
    };
}

void BM_TimeWindowsLoosened(benchmark::State& state) {
    const std::vector<ScheduleBucket> before = busyWeek();
    std::vector<ScheduleBucket> after = busyWeek();
    after[2].intervals[0].endMinute = 795;  // a longer lunch break: loosened, found only at Monday 13:00
    for (auto _ : state) {
        benchmark::DoNotOptimize(timeWindowsLoosened(before, after));
    }
}

std::vector<RizovOdurivInstance> groups(int rulesPerGroup) {
    std::mt19937 random(20251216 + rulesPerGroup);
    std::vector<RizovOdurivInstance> list;
    for (int g = 0; g < 10; ++g) {
        RizovOdurivInstance group;
        group.groupName = QStringLiteral("Group %1").arg(g);
        group.setTimeWindows(busyWeek());
        for (int r = 0; r < rulesPerGroup; ++r) {
            group.addBlockedSite(QStringLiteral("site-%1.example/path").arg(random() % 1000000));
        }
        group.apps.push_back(BlockedAppInfo::make(QStringLiteral("/usr/share/applications/app%1.desktop").arg(g),
                                                  QStringLiteral("App %1").arg(g), QStringLiteral("org.example.App%1").arg(g)));
        list.push_back(std::move(group));
    }
    return list;
}

void BM_GroupListEncode(benchmark::State& state) {
    const auto list = groups(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(GroupListDocument::encode(list));
    }
    state.counters["bytes"] = static_cast<double>(GroupListDocument::encode(list).size());
}

void BM_GroupListDecode(benchmark::State& state) {
    const QByteArray bytes = GroupListDocument::encode(groups(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        auto decoded = GroupListDocument::decode(bytes);
        if (!decoded) {
            state.SkipWithError("the encoded list did not decode");
            break;
        }
        benchmark::DoNotOptimize(decoded->size());
    }
}

BENCHMARK(BM_TimeWindowsLoosened)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroupListEncode)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroupListDecode)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return plumloft::bench::runInTemporaryHome(argc, argv);
}
