#include "shared-core/versioned_persistence.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cmath>
#include <limits>

#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"
#include "shared-contracts/social_account.h"
#include "shared-contracts/testing/qt_printers.h"
#include "shared-core/fake_file_system.h"
#include "shared-core/fake_key_value_store.h"

namespace plumloft {
namespace {

const QString kFolder = "/container";

struct Fixture {
    std::shared_ptr<FakeKeyValueStore> kv = std::make_shared<FakeKeyValueStore>();
    std::shared_ptr<FakeFileSystem> fs = std::make_shared<FakeFileSystem>();
    std::vector<std::tuple<QString, qint64, bool>> io;
    std::unique_ptr<VersionedPersistence> store;

    explicit Fixture(bool withFolder = true) {
        if (withFolder) {
            fs->addFolder(kFolder);
        }
        store = std::make_unique<VersionedPersistence>(
            kv, fs, kFolder, VersionedPersistence::jsonEncoder(), VersionedPersistence::jsonDecoder(),
            [this](const QString& key, qint64 bytes, bool isWrite) { io.emplace_back(key, bytes, isWrite); });
    }
};

TEST(VersionedPersistenceTest, FirstSaveWritesAllFourEntries) {
    Fixture f;
    const SocialAccount account("a", "Account 1", std::nullopt);
    EXPECT_EQ(f.store->save(account, "accounts"), 1u);
    const QByteArray bytes = R"({"id":"a","label":"Account 1"})";
    EXPECT_EQ(f.kv->data("accounts"), bytes);
    EXPECT_EQ(f.kv->object("accounts#ver"), QVariant::fromValue<qint64>(1));
    EXPECT_EQ(f.fs->files(), (std::map<QString, QByteArray>{{"/container/accounts", bytes}, {"/container/accounts.ver", "1"}}));
    EXPECT_EQ(f.store->load<SocialAccount>("accounts"), account);
    EXPECT_EQ(f.io, (std::vector<std::tuple<QString, qint64, bool>>{{"accounts", bytes.size(), true},
                                                                    {"accounts", bytes.size(), false}}));
}

TEST(VersionedPersistenceTest, VersionsRiseAboveEveryKnownVersion) {
    Fixture f;
    f.kv->setObject(QVariant::fromValue<qint64>(5), "k#ver");
    f.fs->put("/container/k.ver", "5");
    EXPECT_EQ(f.store->save(QString("v"), "k", 41), 42u);
    EXPECT_EQ(f.store->currentVersion("k"), 42u);
    EXPECT_TRUE(f.store->hasNewerVersion("k", 41));
    EXPECT_FALSE(f.store->hasNewerVersion("k", 42));
}

TEST(VersionedPersistenceTest, LoadPrefersTheNewerReadableCopy) {
    struct Case {
        const char* name;
        std::optional<qint64> kvVersion;
        std::optional<QByteArray> fileVersion;
        std::optional<QByteArray> fileData;
        std::optional<qint64> expectedValue;
        quint64 expectedVersion;
    };
    const Case cases[] = {
        {"file newer", 7, "9", "2", 2, 9},
        {"file newer but unreadable", 7, "9", "{broken", 1, 7},
        {"equal versions: key-value copy", 9, "9", "2", 1, 9},
        {"unversioned key-value copy", std::nullopt, std::nullopt, std::nullopt, 1, 0},
        {"versioned key-value copy, files gone", 3, std::nullopt, std::nullopt, std::nullopt, 0},
        {"version file with white space", std::nullopt, " 12\n", "2", 2, 12},
        {"version file with a letter", 1, "12a", "2", 1, 1},
        {"version file with a minus sign", 1, "-5", "2", 1, 1},
        {"empty version file", 1, "", "2", 1, 1},
        {"version file beyond 64 bits", 1, "18446744073709551616", "2", 1, 1},
        {"version file not UTF-8", 1, "\xff\xfe", "2", 1, 1},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.kv->setData("1", "n");
        if (c.kvVersion) {
            f.kv->setObject(QVariant::fromValue<qint64>(*c.kvVersion), "n#ver");
        }
        if (c.fileVersion) {
            f.fs->put("/container/n.ver", *c.fileVersion);
        }
        if (c.fileData) {
            f.fs->put("/container/n", *c.fileData);
        }
        const auto loaded = f.store->loadVersioned<qint64>("n");
        EXPECT_EQ(loaded ? std::optional<qint64>(loaded->value) : std::nullopt, c.expectedValue) << c.name;
        if (loaded) {
            EXPECT_EQ(loaded->version, c.expectedVersion) << c.name;
        }
    }
}

TEST(VersionedPersistenceTest, FailedSavesAreReportedAndChangeNothing) {
    // No folder: the key-value copy alone would not be loaded back, so the save fails.
    Fixture noFolder(false);
    EXPECT_EQ(noFolder.store->save(QString("x"), "k"), 0u);
    EXPECT_TRUE(noFolder.kv->values().empty());
    EXPECT_EQ(noFolder.store->load<QString>("k"), std::nullopt);

    // A value kept before without a version is not lost by a failed save.
    Fixture keeps(false);
    keeps.kv->setData("\"old\"", "k");
    EXPECT_EQ(keeps.store->save(QString("new"), "k"), 0u);
    EXPECT_EQ(keeps.store->load<QString>("k"), QString("old"));

    // A number JSON cannot hold is not written at all.
    Fixture f;
    EXPECT_EQ(f.store->save(OrderedJson(std::nan("")), "k"), 0u);
    EXPECT_TRUE(f.kv->values().empty());
    EXPECT_TRUE(f.io.empty());
}

TEST(VersionedPersistenceTest, FileWriteFailuresStillSaveThroughTheKeyValueCopy) {
    Fixture f;
    EXPECT_EQ(f.store->save(QString("one"), "k"), 1u);
    f.fs->failWrites("/container/k");
    f.fs->failWrites("/container/k.ver");
    EXPECT_EQ(f.store->save(QString("two"), "k"), 2u);
    EXPECT_EQ(f.store->load<QString>("k"), QString("two"));

    // When the file copy would win with stale bytes, the save is refused.
    Fixture stale;
    stale.fs->put("/container/k.ver", "18446744073709551615");
    stale.fs->put("/container/k", "\"stale\"");
    stale.fs->failWrites("/container/k");
    EXPECT_EQ(stale.store->save(QString("fresh"), "k"), 0u);
    EXPECT_EQ(stale.store->load<QString>("k"), QString("stale"));
}

TEST(VersionedPersistenceTest, VersionsSaturateAtTheTopOfTheRange) {
    Fixture f;
    f.fs->put("/container/k.ver", "18446744073709551615");
    f.fs->put("/container/k", "0");
    EXPECT_EQ(f.store->save(qint64(3), "k"), std::numeric_limits<quint64>::max());
    EXPECT_EQ(f.kv->object("k#ver"), QVariant::fromValue<qint64>(std::numeric_limits<qint64>::max()));
    EXPECT_EQ(f.store->load<qint64>("k"), 3);
}

TEST(VersionedPersistenceTest, RemoveDeletesAllFourEntries) {
    Fixture f;
    f.store->save(QString("v"), "k");
    f.store->save(QString("w"), "other");
    f.store->remove("k");
    f.store->remove("never");
    EXPECT_EQ(f.kv->values().count("k"), 0u);
    EXPECT_EQ(f.kv->values().count("k#ver"), 0u);
    EXPECT_EQ(f.fs->files().size(), 2u);
    EXPECT_EQ(f.store->currentVersion("k"), 0u);
    EXPECT_TRUE(f.io.size() == 2u);  // the two saves; removal is not observed
}

TEST(VersionedPersistenceTest, StandardStoreUsesTheDefaultsSuiteAndRealFiles) {
    testing::TemporaryHome home;
    auto store = VersionedPersistence::makeStandard();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->save(QString("hello"), "greeting"), 1u);
    EXPECT_EQ(store->save(QString("again"), "greeting"), 2u);
    EXPECT_EQ(testing::readFile(store->containerPath() + "/greeting.ver"), QByteArray("2"));
    // A fresh process reads the suite from its file.
    Defaults::resetAllForTesting();
    auto reopened = VersionedPersistence::makeStandard();
    const auto loaded = reopened->loadVersioned<QString>("greeting");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->value, "again");
    EXPECT_EQ(loaded->version, 2u);
    EXPECT_EQ(sharedDefaults().integerForKey("greeting#ver"), 2);
}

}  // namespace
}  // namespace plumloft
