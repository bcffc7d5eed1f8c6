// Every input of the fuzzers' corpora (fuzz/corpus/<target>/, the seeds and every input that once found a
// fault) still goes through its target: the same entry points as the fuzzers, built without libFuzzer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <random>
#include <vector>

#include "fuzz/fuzz_targets.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

std::vector<QByteArray> corpusOf(const fuzz::Target& target) {
    const QDir corpus(testing::sourceDir() + QStringLiteral("/fuzz/corpus/") + QLatin1String(target.name));
    std::vector<QByteArray> inputs;
    for (const QString& name : corpus.entryList(QDir::Files, QDir::Name)) {
        inputs.push_back(testing::readFile(corpus.filePath(name)));
    }
    return inputs;
}

int run(const fuzz::Target& target, const QByteArray& input) {
    return target.entry(reinterpret_cast<const uint8_t*>(input.constData()), static_cast<size_t>(input.size()));
}

// A few edits of the kinds that break parsers: separators, huge or signed numbers, escapes, bad UTF-8.
QByteArray mutate(QByteArray input, std::mt19937& random) {
    static const std::vector<QByteArray> pieces{"\r\n", "\r\n\r\n", "Content-Length: ",
                                                "-",    "+",        "99999999999999999999",
                                                "9e12", "-1",       "%",
                                                "%zz",  "&",        "=",
                                                "?",    " ",        "\xff",
                                                "\xc3", "<",        "\"",
                                                "\\",   "0",        "{",
                                                "}",    "[",        "]",
                                                ":",    ",",        "null",
                                                "\n[",  "\0"};
    const int steps = 1 + static_cast<int>(random() % 4);
    for (int step = 0; step < steps; ++step) {
        const qsizetype at = input.isEmpty() ? 0 : static_cast<qsizetype>(random() % (input.size() + 1));
        switch (random() % 4) {
        case 0:
            input.insert(at, pieces[random() % pieces.size()]);
            break;
        case 1:
            if (at < input.size()) {
                input[at] = static_cast<char>(random());
            }
            break;
        case 2:
            input.truncate(at);
            break;
        default:
            input.remove(at, static_cast<qsizetype>(random() % 8));
            break;
        }
    }
    return input;
}

TEST(FuzzCorpusTest, EveryTargetReadsItsWholeCorpus) {
    const QDir corpora(testing::sourceDir() + QStringLiteral("/fuzz/corpus"));
    for (const auto& target : fuzz::targets()) {
        SCOPED_TRACE(target.name);
        const QDir corpus(corpora.filePath(QLatin1String(target.name)));
        const QStringList inputs = corpus.entryList(QDir::Files, QDir::Name);
        EXPECT_FALSE(inputs.isEmpty()) << "no seeds in " << corpus.path().toStdString();
        for (const QString& name : inputs) {
            SCOPED_TRACE(name.toStdString());
            QFile file(corpus.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            EXPECT_EQ(target.entry(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())), 0);
        }
    }
    EXPECT_EQ(corpora.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), static_cast<qsizetype>(fuzz::targets().size()))
        << "a corpus folder without a target";
}

// A bounded, reproducible run of mutations of each corpus, so that the suite tries more than the seeds even where
// no fuzzer runs; a fault shows as a crash or a sanitizer report.
TEST(FuzzCorpusTest, EveryTargetReadsMutationsOfItsCorpus) {
    constexpr int kMutations = 1000;
    std::mt19937 random(12345);
    for (const auto& target : fuzz::targets()) {
        SCOPED_TRACE(target.name);
        std::vector<QByteArray> seeds = corpusOf(target);
        seeds.push_back(QByteArray());
        for (int i = 0; i < kMutations; ++i) {
            ASSERT_EQ(run(target, mutate(seeds[random() % seeds.size()], random)), 0);
        }
    }
}

}  // namespace
}  // namespace plumloft
