// The website decision that runs for every front-tab read and every page that asks the local WebSocket: ten
// active groups with 10, 100 and 1,000 rules each (mostly "contains" host rules, as sites are usually added,
// with specific-page, prefix, suffix, exact and allow rules among them). Measured for an address that one rule
// blocks (the configuration is built) and for one that nothing matches. The baseline, run in the same process,
// is the rule-by-rule matcher asking every group for its best rule, as the decision would without the index.
#include <benchmark/benchmark.h>

#include <random>

#include "PlumLoft/blocking/engine_snapshot.h"
#include "PlumLoft/blocking/kivo_mac.h"
#include "PlumLoft/blocking/sign_in_flow.h"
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

QString hostName(std::mt19937& random) {
    static const char* endings[] = {"com", "net", "org", "io", "co.uk", "de", "tv"};
    std::uniform_int_distribution<int> length(5, 12);
    std::uniform_int_distribution<int> letter(0, 25);
    QString host;
    for (int i = length(random); i > 0; --i) {
        host += QChar('a' + letter(random));
    }
    return host + QLatin1Char('.') + QLatin1String(endings[random() % 7]);
}

MatchedSiteInfo makeRule(URLRuleType type, const QString& pattern, RuleAction action) {
    MatchedSiteInfo rule = MatchedSiteInfo::make(type, pattern, action);
    return rule;
}

std::vector<RizovOdurivInstance> groupsWith(int rulesPerGroup) {
    std::mt19937 random(20240611 + rulesPerGroup);
    std::vector<RizovOdurivInstance> groups;
    for (int g = 0; g < kGroupCount; ++g) {
        RizovOdurivInstance group;
        group.groupName = QStringLiteral("Group %1").arg(g);
        group.timeWindows.reset();
        group.alwaysActive = true;
        for (int r = 0; r < rulesPerGroup; ++r) {
            const QString host = hostName(random);
            const int kind = static_cast<int>(random() % 20);
            if (kind < 14) {
                group.customSites.push_back(makeRule(URLRuleType::contains, host, RuleAction::block));
            } else if (kind < 16) {
                group.customSites.push_back(
                    makeRule(URLRuleType::specific, host + QStringLiteral("/watch?v=") + hostName(random), RuleAction::block));
            } else if (kind == 16) {
                group.customSites.push_back(makeRule(
                    URLRuleType::prefix, QStringLiteral("https://") + host + QStringLiteral("/news"), RuleAction::block));
            } else if (kind == 17) {
                group.customSites.push_back(makeRule(URLRuleType::suffix, QStringLiteral(".") + host, RuleAction::block));
            } else if (kind == 18) {
                group.customSites.push_back(
                    makeRule(URLRuleType::exact, QStringLiteral("https://") + host + QLatin1Char('/'), RuleAction::block));
            } else {
                group.customSites.push_back(makeRule(URLRuleType::contains, host + QStringLiteral("/docs"), RuleAction::allow));
            }
        }
        groups.push_back(std::move(group));
    }
    // The blocked address matches one rule of the fifth group.
    groups[4].customSites[groups[4].customSites.size() / 2] =
        makeRule(URLRuleType::contains, QStringLiteral("news-site-42.example"), RuleAction::block);
    return groups;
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

BENCHMARK(BM_DecisionBlocked)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DecisionNoMatch)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BaselineRuleByRule)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CompileGroups)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The figures measure the work, not the building of trace lines nobody reads.
    plumloft::ConsoleTrace::setEnabled(false);
    return plumloft::bench::runInTemporaryHome(argc, argv);
}
