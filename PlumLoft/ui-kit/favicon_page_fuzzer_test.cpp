#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/foundation/testing/temporary_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace plumloft {
namespace {

// The seed corpus through the fuzz target's entry point, as the fuzzer starts from it.
TEST(FaviconPageFuzzerTest, EverySeedPassesTheEntryPoint) {
    const QDir corpus(testing::sourceDir() + QStringLiteral("/PlumLoft/ui-kit/fuzz/corpus"));
    const QStringList seeds = corpus.entryList(QDir::Files);
    ASSERT_FALSE(seeds.isEmpty());
    for (const QString& seed : seeds) {
        const QByteArray bytes = testing::readFile(corpus.filePath(seed));
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), 0)
            << seed.toStdString();
    }
}

}  // namespace
}  // namespace plumloft
