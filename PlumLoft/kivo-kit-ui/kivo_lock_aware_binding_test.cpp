#include "PlumLoft/kivo-kit-ui/kivo_lock_aware_binding.h"

#include <gtest/gtest.h>

#include "PlumLoft/model/testing/kivo_test_support.h"

namespace plumloft {
namespace {

// A paired list and the lock the test sets.
struct Engine {
    std::vector<Kivo> paired{testing::makeKivo()};
    bool locked = false;
    int writes = 0;

    KivoRecordAccess access() {
        return {[this](const QString& id) -> std::optional<Kivo> {
                    for (const Kivo& kivo : paired) {
                        if (kivo.id == id) {
                            return kivo;
                        }
                    }
                    return std::nullopt;
                },
                [this](const Kivo&) { return locked; },
                [this](const Kivo& kivo) {
                    ++writes;
                    for (Kivo& stored : paired) {
                        if (stored.id == kivo.id) {
                            stored = kivo;
                        }
                    }
                }};
    }
};

TEST(KivoLockAwareBindingTest, ALockedKivoTakesOnlyTighteningEdits) {
    Engine engine;
    engine.paired.front().sites = {QStringLiteral("a.example")};
    std::vector<Kivo> refused;
    Kivo fallback = testing::makeKivo();
    fallback.name = QStringLiteral("Fallback");
    auto binding =
        kivoLockAwareBinding(engine.access(), QStringLiteral("K1"), fallback, [&](const Kivo& kivo) { refused.push_back(kivo); });

    engine.locked = true;
    Kivo added = binding.get();
    added.sites.push_back(QStringLiteral("b.example"));
    binding.set(added);
    EXPECT_EQ(engine.paired.front().sites.size(), 2u) << "adding a blocked site is written at once";

    Kivo removed = binding.get();
    removed.sites.clear();
    binding.set(removed);
    EXPECT_EQ(engine.paired.front().sites.size(), 2u);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused.front(), engine.paired.front()) << "the refusal gets the stored record";
    EXPECT_EQ(binding.get().sites.size(), 2u) << "the screen reads the stored record again";

    engine.locked = false;
    binding.set(removed);
    EXPECT_TRUE(engine.paired.front().sites.empty()) << "unlocked, any edit goes through";

    engine.paired.clear();
    EXPECT_EQ(binding.get().name, QStringLiteral("Fallback"));
    const int writes = engine.writes;
    binding.set(removed);
    EXPECT_EQ(engine.writes, writes + 1) << "a forgotten Kivo's write is handed on; the engine ignores it";
}

}  // namespace
}  // namespace plumloft
