// The website decision that runs for every front-tab read and every page that asks the local WebSocket: ten
// active groups with 10, 100 and 1,000 rules each (mostly "contains" host rules, as sites are usually added,
// with specific-page, prefix, suffix, exact and allow rules among them). Measured for an address that one rule
// blocks (the configuration is built) and for one that nothing matches. The baseline, run in the same process,
// is the rule-by-rule matcher asking every group for its best rule, as the decision would without the index.
//
// The corpus cases take 2,100 rules and 20,000 addresses of every shape browsers report (ports, user info,
// punycode and international hosts, upper case, trailing dots, queries and fragments, IPv6 literals, pages that
// reach each kind of rule). About a third of the addresses are caught by a rule. The cases decide one address per
// iteration with the current decision and with the former one kept for comparison; BM_CorpusSpeedup shows both
// per address and their ratio. Index memory is the heap the index holds once built, read from the allocator.
//
// BM_CorpusPeer decides the corpus with a public ad-block engine too, its rules translated into filters, in
// passes alternated with ours. It skips unless the engine is installed:
//   tools/install-bench-peer build/peer
//   PLUMLOFT_PEER_ADBLOCKER=build/peer taskset -c <core> build/bin/website_decision_bench --benchmark_filter=BM_CorpusPeer
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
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

// How host "contains" rules become filters. A filter of plain text finds it anywhere in the address, exactly as
// ours does, but the peer indexes filters by whole words and can index none of a plain "site.com" (either end may
// be part of a longer word), so it tries all of them on every address. Ad-block lists write a site as
// "||site.com", anchored at the start of a host label: the peer's fast path, and the same decision as ours
// unless the text appears inside a longer label or outside the host.
enum HostRules { kPlainText = 0, kHostAnchored = 1 };

// The corpus rule as a filter of the peer's syntax (Adblock Plus style, as most ad-block engines read it), or
// none for a rule it has no counterpart for. The rule languages line up as follows:
//
// | our rule                          | filter                   | where they part                                  |
// | contains "site.com" (host)        | site.com or ||site.com   | see HostRules                                    |
// | contains "site.com/docs"          | site.com/docs or ||...   | the same                                         |
// | prefix "https://site.com/news"    | |https://site.com/news   | ours is case-sensitive, filters are not          |
// | suffix ".site.com"                | .site.com|               | the same                                         |
// | exact "https://site.com/"         | |https://site.com/|      | the same                                         |
// | specific "site.com/watch?v=x"     | ||site.com/watch?v=x^    | ours compares the page (host but "www.", path    |
// |                                   |                          | but a final "/") and finds the query's items in  |
// |                                   |                          | any order, decoded; the filter takes any sub-    |
// |                                   |                          | domain and needs the query text as written       |
// | a rule that allows                | @@ and the above         | ours allows when the most specific matching rule |
// |                                   |                          | of all groups allows; an exception always wins   |
//
// Ours reads a "contains" pattern without a leading scheme and "www."; the corpus patterns hold none of the
// characters filters reserve ("*", "^", "|", "$").
std::optional<QString> peerFilter(const MatchedSiteInfo& rule, HostRules hostRules) {
    const auto withoutScheme = [](QString pattern) {
        for (const QLatin1String scheme : {QLatin1String("https://"), QLatin1String("http://")}) {
            if (pattern.startsWith(scheme, Qt::CaseInsensitive)) {
                pattern.remove(0, scheme.size());
            }
        }
        if (pattern.startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
            pattern.remove(0, 4);
        }
        return pattern;
    };
    QString filter;
    switch (rule.ruleType) {
    case URLRuleType::contains:
        filter = reducedContainsPattern(rule.pattern);
        if (filter.isEmpty()) {
            return std::nullopt;
        }
        if (hostRules == kHostAnchored) {
            filter.prepend(QStringLiteral("||"));
        }
        break;
    case URLRuleType::prefix:
        filter = QLatin1Char('|') + rule.pattern;
        break;
    case URLRuleType::suffix:
        filter = rule.pattern + QLatin1Char('|');
        break;
    case URLRuleType::exact:
        filter = QLatin1Char('|') + rule.pattern + QLatin1Char('|');
        break;
    case URLRuleType::specific:
        filter = QStringLiteral("||") + withoutScheme(rule.pattern) + QLatin1Char('^');
        break;
    case URLRuleType::offWhitelist:
        return std::nullopt;
    }
    return rule.action == RuleAction::allow ? QStringLiteral("@@") + filter : filter;
}

// The peer's driver (bench/website_decision_peer.cjs) in a node process: it answers "pass" with the nanoseconds
// per address of one pass over the corpus.
class PeerProcess {
public:
    // An empty text when the driver is ready, else why not.
    QString start(const QString& node, const QString& filtersPath, const QString& addressesPath) {
        process_.start(node, {QStringLiteral(PLUMLOFT_PEER_DRIVER), filtersPath, addressesPath});
        if (!process_.waitForStarted()) {
            return QStringLiteral("node did not start: ") + process_.errorString();
        }
        // Building the engine and warming it up take a few seconds.
        const auto ready = readLine(120000);
        if (!ready || !ready->startsWith("ready ")) {
            return QStringLiteral("the peer's driver failed: ") + QString::fromUtf8(process_.readAllStandardError()).trimmed();
        }
        const QList<QByteArray> fields = ready->trimmed().split(' ');
        if (fields.size() != 4) {
            return QStringLiteral("the peer's driver answered: ") + QString::fromUtf8(*ready).left(80);
        }
        engineBytes_ = fields[1].toDouble();
        warmUpPasses_ = fields[2].toInt();
        decisions_ = fields[3];
        return {};
    }
    ~PeerProcess() {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    std::optional<double> pass() {
        process_.write("pass\n");
        const auto line = readLine(60000);
        return line ? std::optional<double>(line->trimmed().toDouble()) : std::nullopt;
    }
    double engineBytes() const { return engineBytes_; }
    int warmUpPasses() const { return warmUpPasses_; }
    // "1" for each address the peer blocks, "0" for the others, in corpus order.
    const QByteArray& decisions() const { return decisions_; }

private:
    std::optional<QByteArray> readLine(int timeoutMs) {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(timeoutMs)) {
                return std::nullopt;
            }
        }
        return process_.readLine();
    }

    QProcess process_;
    double engineBytes_ = 0;
    int warmUpPasses_ = 0;
    QByteArray decisions_;
};

// Our decision and the peer's over the whole corpus, in one process pinned to the same core as this one: each
// iteration times one pass of each, taking turns at going first, so that the machine's load weighs on both
// alike. The peer is warmed up before (its driver runs untimed passes until its compiler has settled), and so is
// ours. Agreement is the share of addresses both block or both let through. Arg: HostRules.
//
// On the corpus both translations decide almost every address as ours does. Its addresses hold the hosts of its
// host rules as whole host labels of their own host, and its pages of the other rule kinds keep clear of the
// differences in peerFilter's table, all but one shape: an allowed page whose query names a blocked site. Ours
// blocks it when the blocking rule is the more specific one (a longer pattern than the allow rule's, or as long in
// a group that comes first); the peer lets it through, by its exception over plain-text filters, and because a
// host-anchored filter does not reach the query.
void BM_CorpusPeer(benchmark::State& state) {
    const QString peerDirectory = qEnvironmentVariable("PLUMLOFT_PEER_ADBLOCKER");
    if (peerDirectory.isEmpty()) {
        state.SkipWithError(
            "PLUMLOFT_PEER_ADBLOCKER is not set: install the peer with tools/install-bench-peer <dir> and "
            "set it to that directory");
        return;
    }
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        state.SkipWithError("node is not on the PATH: the peer runs on Node.js");
        return;
    }
    const CorpusFixture& f = corpusFixture();
    const auto hostRules = static_cast<HostRules>(state.range(0));
    QTemporaryDir directory;
    QFile filters(directory.filePath(QStringLiteral("filters.txt")));
    QFile addresses(directory.filePath(QStringLiteral("addresses.txt")));
    if (!filters.open(QIODevice::WriteOnly) || !addresses.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the peer's input");
        return;
    }
    for (const RizovOdurivInstance& group : f.groups) {
        for (const MatchedSiteInfo& rule : group.customSites) {
            if (const auto filter = peerFilter(rule, hostRules)) {
                filters.write(filter->toUtf8() + '\n');
            }
        }
    }
    for (const QString& address : f.addresses) {
        addresses.write(address.toUtf8() + '\n');
    }
    filters.close();
    addresses.close();

    PeerProcess peer;
    if (const QString error = peer.start(node, filters.fileName(), addresses.fileName()); !error.isEmpty()) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    const DecisionServices services = benchServices();
    const auto ourPass = [&] {
        size_t blocked = 0;
        for (const QString& address : f.addresses) {
            blocked += decideOne(kCurrent, f, services, address);
        }
        return blocked;
    };
    size_t agreeing = 0;
    size_t blocked = 0;
    for (size_t i = 0; i < f.addresses.size(); ++i) {
        const bool peerBlocks = i < static_cast<size_t>(peer.decisions().size()) && peer.decisions()[i] == '1';
        const bool weBlock = decideOne(kCurrent, f, services, f.addresses[i]);
        agreeing += weBlock == peerBlocks;
        blocked += weBlock;
    }
    for (int warmUp = 0; warmUp < 3; ++warmUp) {
        benchmark::DoNotOptimize(ourPass());
    }

    using Clock = std::chrono::steady_clock;
    double oursNs = 0;
    double peerNs = 0;
    int passes = 0;
    for (auto _ : state) {
        const bool peerFirst = passes % 2 == 1;
        std::optional<double> peerPass;
        if (peerFirst) {
            peerPass = peer.pass();
        }
        const auto start = Clock::now();
        benchmark::DoNotOptimize(ourPass());
        oursNs += std::chrono::duration<double, std::nano>(Clock::now() - start).count() / f.addresses.size();
        if (!peerFirst) {
            peerPass = peer.pass();
        }
        if (!peerPass) {
            state.SkipWithError("the peer's driver stopped answering");
            return;
        }
        peerNs += *peerPass;
        ++passes;
    }

    const size_t before = heapInUse();
    const auto index = std::make_unique<RuleIndex>(f.ruleLists());
    const size_t held = heapInUse() - before;

    state.counters["ours_ns"] = oursNs / passes;
    state.counters["peer_ns"] = peerNs / passes;
    state.counters["speedup"] = peerNs / oursNs;
    state.counters["agreement"] = static_cast<double>(agreeing) / f.addresses.size();
    state.counters["blocked"] = static_cast<double>(blocked) / f.addresses.size();
    state.counters["index_MiB"] = static_cast<double>(held) / (1024.0 * 1024.0);
    state.counters["peer_KiB"] = peer.engineBytes() / 1024.0;
    state.counters["peer_warmups"] = peer.warmUpPasses();
    state.SetLabel(hostRules == kPlainText ? "plain-text host rules" : "host-anchored host rules");
}

BENCHMARK(BM_DecisionBlocked)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DecisionNoMatch)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BaselineRuleByRule)->Arg(10)->Arg(100)->Arg(1000)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_CompileGroups)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusDecision)->Arg(kLegacy)->Arg(kCurrent);
BENCHMARK(BM_CorpusIndex)->Arg(kLegacy)->Arg(kCurrent);
BENCHMARK(BM_CorpusIndexMemory)->Arg(kLegacy)->Arg(kCurrent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CorpusSpeedup)->Iterations(3)->Unit(benchmark::kMillisecond);
// Each repetition starts and warms up the peer afresh; the counters' medians are the figures.
BENCHMARK(BM_CorpusPeer)->Arg(kPlainText)->Arg(kHostAnchored)->Iterations(5)->Repetitions(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The figures measure the work, not the building of trace lines nobody reads.
    plumloft::ConsoleTrace::setEnabled(false);
    return plumloft::bench::runInTemporaryHome(argc, argv);
}
