// Every input of the fuzzers' corpora (fuzz/corpus/<target>/, the seeds and every input that once found a
// fault) still goes through its target: the same entry points as the fuzzers, built without libFuzzer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "fuzz/fuzz_targets.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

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

}  // namespace
}  // namespace plumloft
