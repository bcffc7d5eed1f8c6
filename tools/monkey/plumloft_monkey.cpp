// plumloft_monkey: seeded random input for the real application or for the pages of its gallery, on a private X11
// desktop, until the time is up or the application crashes, hangs, goes away or a sanitizer reports. See
// monkey_run.h for what counts as a fault and README.md for how it is run.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <cstdio>
#include <optional>

#include "platform/foundation/testing/temporary_home.h"
#include "tools/monkey/monkey_run.h"

using namespace plumloft::monkey;

namespace {

constexpr char kUsage[] =
    "usage: plumloft_monkey [--seed N | --seed-from-date] [--seconds S] [--program PATH] [--out DIR]\n"
    "                       [--gallery | --gallery-page TITLE ...] [--page-seconds S] [--shard K/N]\n"
    "                       [--hang-ms MS] [--last N] [--verbose]\n"
    "  Drives the application (or every gallery page, or the named ones) with seeded random input and fails on a\n"
    "  crash, a sanitizer report, a hang or the process going away. The same seed gives the same actions.\n";

struct Arguments {
    std::optional<uint64_t> seed;
    bool seedFromDate = false;
    double seconds = 60;
    double pageSeconds = 30;
    QString program;
    QString out;
    bool gallery = false;
    QStringList pages;
    int shard = 0;
    int shards = 1;
    int hangMs = 5000;
    int last = 25;
    bool verbose = false;
};

std::optional<Arguments> parse(const QStringList& list) {
    Arguments arguments;
    for (qsizetype i = 1; i < list.size(); ++i) {
        const QString& name = list[i];
        const QString value = i + 1 < list.size() ? list[i + 1] : QString();
        bool ok = true;
        // The options that take a value, each with its check; a flag takes none.
        const auto number = [&](auto& field, auto read, auto least) {
            field = read(value, &ok);
            ok = ok && field >= least;
            ++i;
        };
        const auto text = [&](QString& field) {
            ok = i + 1 < list.size();
            field = value;
            ++i;
        };
        const auto toDouble = [](const QString& v, bool* good) { return v.toDouble(good); };
        const auto toInt = [](const QString& v, bool* good) { return v.toInt(good); };
        if (name == QLatin1String("--seed")) {
            uint64_t seed = 0;
            number(
                seed, [](const QString& v, bool* good) { return v.toULongLong(good); }, uint64_t(0));
            arguments.seed = seed;
        } else if (name == QLatin1String("--seconds") || name == QLatin1String("--duration")) {
            number(arguments.seconds, toDouble, 0.1);
        } else if (name == QLatin1String("--page-seconds")) {
            number(arguments.pageSeconds, toDouble, 0.1);
        } else if (name == QLatin1String("--hang-ms")) {
            number(arguments.hangMs, toInt, 1);
        } else if (name == QLatin1String("--last")) {
            number(arguments.last, toInt, 1);
        } else if (name == QLatin1String("--program")) {
            text(arguments.program);
        } else if (name == QLatin1String("--out")) {
            text(arguments.out);
        } else if (name == QLatin1String("--gallery-page")) {
            QString page;
            text(page);
            arguments.pages << page;
        } else if (name == QLatin1String("--shard")) {
            // "K/N": the K-th of N parts of the pages, counted from 1.
            QString shard;
            text(shard);
            const QStringList parts = shard.split(QLatin1Char('/'));
            bool k = false, n = false;
            arguments.shard = parts.value(0).toInt(&k) - 1;
            arguments.shards = parts.value(1).toInt(&n);
            ok = ok && parts.size() == 2 && k && n && arguments.shards > 0 && arguments.shard >= 0 &&
                 arguments.shard < arguments.shards;
        } else if (name == QLatin1String("--seed-from-date")) {
            arguments.seedFromDate = true;
        } else if (name == QLatin1String("--gallery")) {
            arguments.gallery = true;
        } else if (name == QLatin1String("--verbose")) {
            arguments.verbose = true;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "plumloft_monkey: bad argument %s\n%s", qPrintable(name), kUsage);
            return std::nullopt;
        }
    }
    return arguments;
}

// A folder name of a page title: letters and digits, the rest as dashes.
QString slug(const QString& title) {
    QString out;
    for (const QChar c : title.toLower()) {
        out += c.isLetterOrNumber() ? c : QLatin1Char('-');
    }
    return out;
}

void printOutcome(const RunOptions& options, const RunOutcome& outcome) {
    const QString what = options.target == Target::gallery ? QStringLiteral("gallery page \"%1\"").arg(options.galleryPage)
                                                           : QStringLiteral("application");
    if (outcome.passed) {
        std::printf("passed: %s, seed %llu, %llu actions in %.0f s, %d restarts\n", qPrintable(what),
                    static_cast<unsigned long long>(options.seed), static_cast<unsigned long long>(outcome.actions),
                    outcome.seconds, outcome.restarts);
    } else {
        std::printf("FAILED: %s, seed %llu: %s\n", qPrintable(what), static_cast<unsigned long long>(options.seed),
                    qPrintable(outcome.reason));
        std::printf("  the last %zu actions:\n", outcome.lastActions.size());
        for (const QString& action : outcome.lastActions) {
            std::printf("    %s\n", qPrintable(action));
        }
        std::printf("  replay: %s\n  records: %s\n", qPrintable(replayCommand(options)), qPrintable(options.outputFolder));
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const auto arguments = parse(QCoreApplication::arguments());
    if (!arguments) {
        return 2;
    }
    uint64_t seed = 0;
    if (arguments->seed) {
        seed = *arguments->seed;
    } else if (arguments->seedFromDate) {
        // The same seed for everyone on one day (UTC), so that a failing CI run of that day is easy to repeat.
        seed = QDateTime::currentDateTimeUtc().date().toString(QStringLiteral("yyyyMMdd")).toULongLong();
    } else {
        seed = QRandomGenerator::system()->bounded(1u, 1000000000u);
    }
    std::printf("plumloft_monkey: seed %llu\n", static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    const QString out = arguments->out.isEmpty() ? plumloft::testing::binaryDir() + QStringLiteral("/monkey") : arguments->out;

    RunOptions options;
    options.seed = seed;
    options.program = arguments->program;
    options.hangLimitMs = arguments->hangMs;
    options.lastActions = arguments->last;
    options.verbose = arguments->verbose;
    if (!arguments->gallery && arguments->pages.isEmpty()) {
        options.target = Target::application;
        options.seconds = arguments->seconds;
        options.outputFolder = QDir(out).filePath(QStringLiteral("application-%1").arg(seed));
        const RunOutcome outcome = runMonkey(options);
        printOutcome(options, outcome);
        return outcome.passed ? 0 : 1;
    }

    QStringList pages = arguments->pages;
    if (arguments->gallery) {
        pages = galleryPages(options.program);
        if (pages.isEmpty()) {
            std::printf("FAILED: the program listed no gallery pages (--gallery-list)\n");
            return 1;
        }
    }
    options.target = Target::gallery;
    options.seconds = arguments->pageSeconds;
    int failed = 0;
    int ran = 0;
    for (qsizetype index = 0; index < pages.size(); ++index) {
        if (index % arguments->shards != arguments->shard) {
            continue;
        }
        options.galleryPage = pages[index];
        options.outputFolder = QDir(out).filePath(QStringLiteral("gallery-%1-%2").arg(seed).arg(slug(pages[index])));
        const RunOutcome outcome = runMonkey(options);
        printOutcome(options, outcome);
        ++ran;
        failed += outcome.passed ? 0 : 1;
    }
    std::printf("%d passed, %d failed\n", ran - failed, failed);
    return failed == 0 ? 0 : 1;
}
