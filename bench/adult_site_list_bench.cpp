// The adult-site list over one million generated host names: loading the packed resource (read, inflate,
// index), the memory it holds per host, and the cost of one lookup per host (the host and its parent domains,
// as the blocking engine asks). The baseline is the obvious alternative, a hash set of strings built from the
// same text, measured in the same process.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <random>
#include <string>
#include <unordered_set>

#include "PlumLoftMacCore/adult_site_list.h"
#include "PlumLoftMacCore/raw_deflate.h"

namespace {

using namespace plumloft;

constexpr int kHostCount = 1'000'000;
constexpr int kProbeCount = 4096;

struct Fixture {
    QTemporaryDir directory;
    QString resourcePath;
    QByteArray text;
    std::vector<QString> listed;      // probes that are on the list
    std::vector<QString> subdomains;  // probes whose parent domain is on the list
    std::vector<QString> unlisted;    // probes that are not on the list, with a subdomain
};

const Fixture& fixture() {
    static const Fixture* made = [] {
        auto* f = new Fixture;
        std::mt19937 random(20240229);
        const char* endings[] = {"com", "net", "org", "xxx", "tv", "co.uk", "com.br", "de", "porn", "sex"};
        std::uniform_int_distribution<int> length(5, 14);
        std::uniform_int_distribution<int> letter(0, 35);
        std::uniform_int_distribution<int> ending(0, 9);
        std::vector<QString> hosts;
        hosts.reserve(kHostCount);
        const auto label = [&] {
            QString text;
            const int n = length(random);
            for (int i = 0; i < n; ++i) {
                const int c = letter(random);
                text += QChar(c < 26 ? 'a' + c : '0' + (c - 26));
            }
            return text;
        };
        while (static_cast<int>(hosts.size()) < kHostCount) {
            hosts.push_back(label() + QLatin1Char('.') + QLatin1String(endings[ending(random)]));
        }
        const AdultSiteList list = AdultSiteList::fromHosts(hosts);
        f->text = list.bytes();
        f->resourcePath = f->directory.path() + QStringLiteral("/adult-sites.deflate");
        QFile file(f->resourcePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(RawDeflate::deflate(f->text)) < 0) {
            std::abort();
        }
        std::uniform_int_distribution<int> pick(0, kHostCount - 1);
        for (int i = 0; i < kProbeCount; ++i) {
            const QString host = hosts[pick(random)];
            f->listed.push_back(host.toUpper());
            f->subdomains.push_back(QStringLiteral("cdn.www.") + host);
            f->unlisted.push_back(QStringLiteral("www.") + label() + QStringLiteral(".example"));
        }
        return f;
    }();
    return *made;
}

size_t bytesInUse() {
    return mallinfo2().uordblks;
}

void BM_LoadResource(benchmark::State& state) {
    const Fixture& f = fixture();
    qint64 heldBytes = 0;
    int count = 0;
    for (auto _ : state) {
        const size_t before = bytesInUse();
        auto list = AdultSiteList::load(f.resourcePath);
        if (!list) {
            state.SkipWithError("the resource did not load");
            return;
        }
        heldBytes = static_cast<qint64>(bytesInUse() - before);
        count = list->count();
        benchmark::DoNotOptimize(list);
    }
    state.counters["hosts"] = count;
    state.counters["bytes_per_host"] = static_cast<double>(heldBytes) / count;
    state.counters["text_bytes_per_host"] = static_cast<double>(f.text.size()) / count;
    state.counters["packed_bytes_per_host"] = static_cast<double>(QFile(f.resourcePath).size()) / count;
}
BENCHMARK(BM_LoadResource)->Unit(benchmark::kMillisecond)->Iterations(5);

// Baseline: the same text inflated and put into a hash set of strings.
void BM_LoadResourceIntoHashSet(benchmark::State& state) {
    const Fixture& f = fixture();
    qint64 heldBytes = 0;
    for (auto _ : state) {
        const size_t before = bytesInUse();
        QFile file(f.resourcePath);
        if (!file.open(QIODevice::ReadOnly)) {
            state.SkipWithError("the resource did not open");
            return;
        }
        const auto text = RawDeflate::inflate(file.readAll(), qint64{1} << 31);
        std::unordered_set<std::string> set;
        set.reserve(kHostCount);
        for (const QByteArray& line : text->split('\n')) {
            if (!line.isEmpty()) {
                set.emplace(line.constData(), static_cast<size_t>(line.size()));
            }
        }
        heldBytes = static_cast<qint64>(bytesInUse() - before);
        benchmark::DoNotOptimize(set);
    }
    state.counters["bytes_per_host"] = static_cast<double>(heldBytes) / kHostCount;
}
BENCHMARK(BM_LoadResourceIntoHashSet)->Unit(benchmark::kMillisecond)->Iterations(5);

const AdultSiteList& loadedList() {
    static const AdultSiteList list = *AdultSiteList::load(fixture().resourcePath);
    return list;
}

template <std::vector<QString> Fixture::*probes>
void BM_MatchingDomain(benchmark::State& state) {
    const AdultSiteList& list = loadedList();
    const std::vector<QString>& hosts = fixture().*probes;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(list.matchingDomain(hosts[i++ % hosts.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK_TEMPLATE(BM_MatchingDomain, &Fixture::listed)->Name("BM_MatchingDomain/listed");
BENCHMARK_TEMPLATE(BM_MatchingDomain, &Fixture::subdomains)->Name("BM_MatchingDomain/subdomainOfListed");
BENCHMARK_TEMPLATE(BM_MatchingDomain, &Fixture::unlisted)->Name("BM_MatchingDomain/unlisted");

// Baseline: the same parent-domain walk over a hash set of strings.
void BM_MatchingDomainInHashSet(benchmark::State& state) {
    static const std::unordered_set<std::string> set = [] {
        std::unordered_set<std::string> made;
        for (const QByteArray& line : fixture().text.split('\n')) {
            if (!line.isEmpty()) {
                made.emplace(line.constData(), static_cast<size_t>(line.size()));
            }
        }
        return made;
    }();
    const std::vector<QString>& hosts = fixture().subdomains;
    size_t i = 0;
    for (auto _ : state) {
        const std::string key = hosts[i++ % hosts.size()].toLower().toStdString();
        std::string_view candidate = key;
        bool found = false;
        while (!found && candidate.find('.') != std::string_view::npos) {
            found = set.count(std::string(candidate)) > 0;
            candidate.remove_prefix(candidate.find('.') + 1);
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchingDomainInHashSet)->Name("BM_MatchingDomainInHashSet/subdomainOfListed");

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    fixture();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
