// The website decision that runs for every front-tab read and every page that asks the local WebSocket: ten
// active groups with 10, 100 and 1,000 rules each (mostly "contains" host rules, as sites are usually added,
// with specific-page, prefix, suffix, exact and allow rules among them). Measured for an address that one rule
// blocks (the configuration is built) and for one that nothing matches. The baseline, run in the same process,
// is the rule-by-rule matcher asking every group for its best rule, as the decision would without the index.
//
// The corpus cases take 2,100 rules and 20,000 addresses of every shape browsers report (ports, user info,
// punycode and international hosts, upper case, trailing dots, queries and fragments, IPv6 literals), about a
// third of them caught by a rule, and decide one address per iteration with the current decision and with the
// former one kept for comparison; BM_CorpusSpeedup shows both per address and their ratio. Index memory is the
// heap the index holds once built, read from the allocator.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>

#include "PlumLoft/blocking/engine_snapshot.h"
#include "PlumLoft/blocking/kivo_mac.h"
#include "PlumLoft/blocking/sign_in_flow.h"
#include "PlumLoft/blocking/testing/decision_corpus.h"
#include "PlumLoft/blocking/testing/legacy_rule_index.h"
#include "PlumLoft/blocking/testing/legacy_website_decision.h"
#include "PlumLoft/blocking/website_decision.h"
#include "PlumLoft/browser/console_trace.h"
#include "PlumLoft/model/url_matcher.h"
#include "PlumLoftMacCore/adult_site_list.h"
#include "bench/bench_main.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"

namespace {

using namespace plumloft;

constexpr int kGroupCount = 10;
const QString kBlockedAddress = QStringLiteral("https://www.news-site-42.example/world/2024/story?id=1831#top");
const QString kOpenAddress = QStringLiteral("https://docs.unlisted-project.org/guide/getting-started/install?lang=en");

std::vector<RizovOdurivInstance> groupsWith(int rulesPerGroup) {
    return testing::decisionCorpusGroups(rulesPerGroup);
}

struct Fixture {
    explicit Fixture(int rulesPerGroup) : groups(groupsWith(rulesPerGroup)) {
        snapshot = EngineSnapshot::empty();
        snapshot.groups = std::make_shared<const GroupsView>(groups);
    }
    std::vector<RizovOdurivInstance> groups;
    EngineSnapshot snapshot;
};

const Fixture& fixture(int rulesPerGroup) {
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto& made = fixtures[rulesPerGroup];
    if (!made) {
        made = std::make_unique<Fixture>(rulesPerGroup);
    }
    return *made;
}

const AdultSiteList* noAdultList() {
    return nullptr;
}

void decide(benchmark::State& state, const QString& address) {
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    const DecisionServices services{KivoMac::shared(), SignInFlow::shared(), sharedDefaults(), &noAdultList};
    bool blocked = false;
    for (auto _ : state) {
        WebsiteDecision decision(f.snapshot, services, Clock::current().now(), Calendar::current());
        const auto config = decision.blockingConfigFromSite(address);
        blocked = config.has_value();
        benchmark::DoNotOptimize(config);
    }
    if (blocked != (address == kBlockedAddress)) {
        state.SkipWithError("unexpected decision");
    }
    state.counters["rules"] = static_cast<double>(kGroupCount * state.range(0));
}

void BM_DecisionBlocked(benchmark::State& state) {
    decide(state, kBlockedAddress);
}

void BM_DecisionNoMatch(benchmark::State& state) {
    decide(state, kOpenAddress);
}

// Baseline: every group's best rule found rule by rule.
void BM_BaselineRuleByRule(benchmark::State& state) {
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        size_t found = 0;
        for (const RizovOdurivInstance& group : f.groups) {
            found += URLMatcher::bestMatchIndex(kBlockedAddress, group.customSites).has_value();
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["rules"] = static_cast<double>(kGroupCount * state.range(0));
}

// How long publishing a changed group list takes on the main thread (compiling the index).
void BM_CompileGroups(benchmark::State& state) {
    const Fixture& f = fixture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        GroupsView view(f.groups);
        benchmark::DoNotOptimize(view.size());
    }
}

constexpr int kCorpusRulesPerGroup = 210;
constexpr int kCorpusSize = 20000;

struct CorpusFixture {
    CorpusFixture() : groups(groupsWith(kCorpusRulesPerGroup)), addresses(testing::decisionCorpusAddresses(groups, kCorpusSize)) {
        snapshot = EngineSnapshot::empty();
        snapshot.groups = std::make_shared<const GroupsView>(groups);
        legacyIndex = std::make_unique<LegacyRuleIndex>(ruleLists());
    }
    std::vector<const std::vector<MatchedSiteInfo>*> ruleLists() const {
        std::vector<const std::vector<MatchedSiteInfo>*> lists;
        for (const RizovOdurivInstance& group : groups) {
            lists.push_back(&group.customSites);
        }
        return lists;
    }
    std::vector<RizovOdurivInstance> groups;
    std::vector<QString> addresses;
    EngineSnapshot snapshot;
    std::unique_ptr<LegacyRuleIndex> legacyIndex;
};

const CorpusFixture& corpusFixture() {
    static const CorpusFixture fixture;
    return fixture;
}

DecisionServices benchServices() {
    return {KivoMac::shared(), SignInFlow::shared(), sharedDefaults(), &noAdultList};
}

enum Path { kLegacy = 0, kCurrent = 1 };

bool decideOne(Path path, const CorpusFixture& f, const DecisionServices& services, const QString& address) {
    if (path == kLegacy) {
        LegacyWebsiteDecision decision(f.snapshot, *f.legacyIndex, services, Clock::current().now(), Calendar::current());
        return decision.blockingConfigFromSite(address).has_value();
    }
    WebsiteDecision decision(f.snapshot, services, Clock::current().now(), Calendar::current());
    return decision.blockingConfigFromSite(address).has_value();
}

// Heap bytes in use, from the allocator's own books (small blocks and mapped ones).
size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// One decision per iteration, walking through the corpus. Arg 0: the former decision, 1: the current one.
void BM_CorpusDecision(benchmark::State& state) {
    const CorpusFixture& f = corpusFixture();
    const DecisionServices services = benchServices();
    const auto path = static_cast<Path>(state.range(0));
    size_t next = 0;
    size_t blocked = 0;
    for (auto _ : state) {
        blocked += decideOne(path, f, services, f.addresses[next]);
        next = next + 1 == f.addresses.size() ? 0 : next + 1;
    }
    benchmark::DoNotOptimize(blocked);
    state.SetLabel(path == kLegacy ? "former" : "current");
    state.counters["rules"] = kGroupCount * kCorpusRulesPerGroup;
}

// The index alone: every group's best rule for one address per iteration.
void BM_CorpusIndex(benchmark::State& state) {
    const CorpusFixture& f = corpusFixture();
    const auto path = static_cast<Path>(state.range(0));
    std::vector<RuleIndex::Best> best(f.groups.size());
    size_t next = 0;
    for (auto _ : state) {
        const QString& address = f.addresses[next];
        if (path == kLegacy) {
            benchmark::DoNotOptimize(f.legacyIndex->bestMatches(address));
        } else {
            f.snapshot.groups->ruleIndex().bestMatches(address, best);
            benchmark::DoNotOptimize(best.data());
        }
        next = next + 1 == f.addresses.size() ? 0 : next + 1;
    }
    state.SetLabel(path == kLegacy ? "former" : "current");
}

// Building the index for the corpus rules, and the heap it holds afterwards.
void BM_CorpusIndexMemory(benchmark::State& state) {
    const CorpusFixture& f = corpusFixture();
    const auto path = static_cast<Path>(state.range(0));
    const auto lists = f.ruleLists();
    size_t held = 0;
    for (auto _ : state) {
        const size_t before = heapInUse();
        if (path == kLegacy) {
            const auto index = std::make_unique<LegacyRuleIndex>(lists);
            held = heapInUse() - before;
        } else {
            const auto index = std::make_unique<RuleIndex>(lists);
            held = heapInUse() - before;
        }
    }
    state.SetLabel(path == kLegacy ? "former" : "current");
    state.counters["index_MiB"] = static_cast<double>(held) / (1024.0 * 1024.0);
    state.counters["rules"] = kGroupCount * kCorpusRulesPerGroup;
}

// Both decisions over the whole corpus in one process, timed alternately so that the machine's load weighs on
// both alike: per-address times and the speed-up. The reported time is one pass of both.
void BM_CorpusSpeedup(benchmark::State& state) {
    const CorpusFixture& f = corpusFixture();
    const DecisionServices services = benchServices();
    using Clock = std::chrono::steady_clock;
    Clock::duration spent[2] = {};
    size_t decided = 0;
    for (auto _ : state) {
        size_t blocked[2] = {0, 0};
        for (const Path path : {kLegacy, kCurrent}) {
            const auto start = Clock::now();
            for (const QString& address : f.addresses) {
                blocked[path] += decideOne(path, f, services, address);
            }
            spent[path] += Clock::now() - start;
        }
        if (blocked[kLegacy] != blocked[kCurrent]) {
            state.SkipWithError("the decisions disagree");
            return;
        }
        decided += f.addresses.size();
    }
    const auto perAddress = [&](Path path) { return std::chrono::duration<double, std::nano>(spent[path]).count() / decided; };
    state.counters["former_ns"] = perAddress(kLegacy);
    state.counters["current_ns"] = perAddress(kCurrent);
    state.counters["speedup"] = perAddress(kLegacy) / perAddress(kCurrent);
    state.counters["urls"] = static_cast<double>(f.addresses.size());
}

BENCHMARK(BM_DecisionBlocked)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DecisionNoMatch)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BaselineRuleByRule)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CompileGroups)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusDecision)->Arg(kLegacy)->Arg(kCurrent);
BENCHMARK(BM_CorpusIndex)->Arg(kLegacy)->Arg(kCurrent);
BENCHMARK(BM_CorpusIndexMemory)->Arg(kLegacy)->Arg(kCurrent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusSpeedup)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The figures measure the work, not the building of trace lines nobody reads.
    plumloft::ConsoleTrace::setEnabled(false);
    return plumloft::bench::runInTemporaryHome(argc, argv);
}
