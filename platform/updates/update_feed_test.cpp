#include "platform/updates/update_feed.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace plumloft {
namespace {

QByteArray feed(const QByteArray& version, const QByteArray& url, const QByteArray& size, const QByteArray& sha256,
                const QByteArray& signature) {
    return "{\"version\": " + version + ", \"url\": " + url + ", \"size\": " + size + ", \"sha256\": " + sha256 +
           ", \"signature\": " + signature + "}";
}

const QByteArray kDigest = "\"" + QByteArray(64, 'a') + "\"";
const QByteArray kSignature = "\"" + QByteArray(64, '\x07').toBase64() + "\"";

TEST(UpdateFeedTest, ReadsAWellFormedEntry) {
    const auto entry = parseUpdateFeed(feed("\"1.2.0\"", "\"https://updates.example/p.tar.gz\"", "2048", kDigest, kSignature));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->version, QStringLiteral("1.2.0"));
    EXPECT_EQ(entry->packageURL, QUrl(QStringLiteral("https://updates.example/p.tar.gz")));
    EXPECT_EQ(entry->size, 2048);
    EXPECT_EQ(entry->sha256, QByteArray(32, '\xaa'));
    EXPECT_EQ(entry->signature, QByteArray(64, '\x07'));
}

TEST(UpdateFeedTest, RefusesWhatItCannotTrustOrUse) {
    struct Case {
        const char* name;
        QByteArray document;
    };
    const Case cases[] = {
        {"not JSON", "version 1.2"},
        {"an array", "[]"},
        {"no version",
         "{\"url\": \"https://u.example/p\", \"size\": 1, \"sha256\": " + kDigest + ", \"signature\": " + kSignature + "}"},
        {"version with words", feed("\"1.2-beta\"", "\"https://u.example/p\"", "1", kDigest, kSignature)},
        {"version as a number", feed("1.2", "\"https://u.example/p\"", "1", kDigest, kSignature)},
        {"plain http elsewhere", feed("\"1.2\"", "\"http://u.example/p\"", "1", kDigest, kSignature)},
        {"another scheme", feed("\"1.2\"", "\"file:///tmp/p\"", "1", kDigest, kSignature)},
        {"credentials in the address", feed("\"1.2\"", "\"https://me:pw@u.example/p\"", "1", kDigest, kSignature)},
        {"size zero", feed("\"1.2\"", "\"https://u.example/p\"", "0", kDigest, kSignature)},
        {"fractional size", feed("\"1.2\"", "\"https://u.example/p\"", "1.5", kDigest, kSignature)},
        {"size past the cap", feed("\"1.2\"", "\"https://u.example/p\"", "1e12", kDigest, kSignature)},
        {"short digest", feed("\"1.2\"", "\"https://u.example/p\"", "1", "\"abcd\"", kSignature)},
        {"digest not hex", feed("\"1.2\"", "\"https://u.example/p\"", "1", "\"" + QByteArray(64, 'g') + "\"", kSignature)},
        {"short signature", feed("\"1.2\"", "\"https://u.example/p\"", "1", kDigest, "\"AAAA\"")},
        {"signature not base64", feed("\"1.2\"", "\"https://u.example/p\"", "1", kDigest, "\"@@@@\"")},
        {"too large", QByteArray(kMaxUpdateFeedBytes + 1, ' ')},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(parseUpdateFeed(c.document, &error)) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
    }
}

TEST(UpdateFeedTest, ComparesDottedVersionsByNumber) {
    EXPECT_EQ(compareVersions(QStringLiteral("1.10.0"), QStringLiteral("1.9.9")), 1);
    EXPECT_EQ(compareVersions(QStringLiteral("1.2"), QStringLiteral("1.2.0")), 0);
    EXPECT_EQ(compareVersions(QStringLiteral("1.2.0"), QStringLiteral("1.2.1")), -1);
    EXPECT_EQ(compareVersions(QStringLiteral("2"), QStringLiteral("10")), -1);
    EXPECT_FALSE(compareVersions(QStringLiteral("1.2.x"), QStringLiteral("1.2")));
    EXPECT_FALSE(compareVersions(QString(), QStringLiteral("1")));
}

TEST(UpdateFeedTest, OnlyHttpsOrThisMachinesLoopback) {
    EXPECT_TRUE(isAllowedUpdateURL(QUrl(QStringLiteral("https://updates.example/feed.json"))));
    EXPECT_TRUE(isAllowedUpdateURL(QUrl(QStringLiteral("http://127.0.0.1:8080/feed.json"))));
    EXPECT_TRUE(isAllowedUpdateURL(QUrl(QStringLiteral("http://[::1]:8080/feed.json"))));
    EXPECT_TRUE(isAllowedUpdateURL(QUrl(QStringLiteral("http://localhost/feed.json"))));
    EXPECT_FALSE(isAllowedUpdateURL(QUrl(QStringLiteral("http://updates.example/feed.json"))));
    EXPECT_FALSE(isAllowedUpdateURL(QUrl(QStringLiteral("http://127.0.0.1.example/feed.json"))));
    EXPECT_FALSE(isAllowedUpdateURL(QUrl(QStringLiteral("ftp://updates.example/feed.json"))));
}

// The fuzz target's seeds (replayed through its entry point by the fuzz corpus test) hold feeds the parser takes.
TEST(UpdateFeedTest, FuzzCorpusHoldsGoodFeeds) {
    const QDir corpus(QStringLiteral(PLUMLOFT_UPDATE_FEED_CORPUS));
    const QStringList files = corpus.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    int parsed = 0;
    for (const QString& name : files) {
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        parsed += parseUpdateFeed(bytes).has_value();
    }
    EXPECT_EQ(parsed, 2) << "the corpus holds two good feeds among the bad";
}

}  // namespace
}  // namespace plumloft
