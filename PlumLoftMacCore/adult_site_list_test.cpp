#include "PlumLoftMacCore/adult_site_list.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "PlumLoftMacCore/raw_deflate.h"
#include "platform/foundation/testing/temporary_home.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::texts;

TEST(AdultSiteListTest, MatchingDomainWalksParentsDownToTwoLabels) {
    const AdultSiteList list = AdultSiteList::fromHosts(texts({"x.y", "Deep.Sub.Example.org", "solo", "b-c.d"}));
    struct Case {
        const char* host;
        std::optional<const char*> match;
    };
    const Case cases[] = {
        {"x.y", "x.y"},
        {"a.x.y", "x.y"},
        {"a.b.x.y", "x.y"},
        {"WWW.X.Y", "x.y"},
        {"ax.y", std::nullopt},
        {"x.yz", std::nullopt},
        {"x.y.", std::nullopt},
        {"y", std::nullopt},
        {"solo", std::nullopt},  // a single label is never looked up, even when listed
        {"www.deep.sub.example.org", "deep.sub.example.org"},
        {"sub.example.org", std::nullopt},
        {"b-c.d", "b-c.d"},
        {"b.c.d", std::nullopt},
        {"", std::nullopt},
        {".x.y", "x.y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(list.matchingDomain(QString::fromUtf8(c.host)), testing::optionalText(c.match)) << c.host;
    }
    EXPECT_TRUE(list.contains(u"SOLO"));
    EXPECT_FALSE(list.contains(u"x"));
}

TEST(AdultSiteListTest, IndexingSkipsEmptyLinesAndCountsAnUnterminatedLastLine) {
    const AdultSiteList two = AdultSiteList::fromBytes("first.example\n\nsecond.example");
    EXPECT_EQ(two.count(), 2);
    EXPECT_TRUE(two.contains(u"first.example"));
    EXPECT_TRUE(two.contains(u"second.example"));
    EXPECT_EQ(two.bytes(), QByteArray("first.example\n\nsecond.example"));

    const AdultSiteList empty = AdultSiteList::fromBytes(QByteArray());
    EXPECT_EQ(empty.count(), 0);
    EXPECT_EQ(empty.matchingDomain(u"any.example"), std::nullopt);
    EXPECT_EQ(AdultSiteList::fromBytes("\n\n\n").count(), 0);
}

TEST(AdultSiteListTest, FromHostsLowerCasesRemovesRepeatsAndSortsByBytes) {
    EXPECT_EQ(AdultSiteList::fromHosts(texts({"B.example", "b.example", "a.example"})).bytes(),
              QByteArray("a.example\nb.example\n"));
    // Plain byte order: a hyphen sorts before a dot, digits before letters, ASCII before other scripts.
    const AdultSiteList list = AdultSiteList::fromHosts(texts({"a.b", "a-b", "ab", "a9", "é.example", "z.example"}));
    EXPECT_EQ(list.bytes(), QByteArray("a-b\na.b\na9\nab\nz.example\n") + QString::fromUtf8("é.example\n").toUtf8());
    for (const QString& host : texts({"a.b", "a-b", "ab", "a9", "É.EXAMPLE", "z.example"})) {
        EXPECT_TRUE(list.contains(host)) << host.toStdString();
    }
}

TEST(AdultSiteListTest, BinarySearchFindsEveryEntryOfALargeListAndNothingElse) {
    std::vector<QString> hosts;
    for (int i = 0; i < 5000; ++i) {
        hosts.push_back(QStringLiteral("site%1-%2.example").arg(i * 7919 % 5000).arg(i % 13));
    }
    const AdultSiteList list = AdultSiteList::fromHosts(hosts);
    ASSERT_EQ(list.count(), 5000);
    for (const QString& host : hosts) {
        ASSERT_TRUE(list.contains(host)) << host.toStdString();
        ASSERT_FALSE(list.contains(host + QLatin1Char('x')));
        ASSERT_FALSE(list.contains(host.chopped(1)));
        ASSERT_EQ(list.matchingDomain(QStringLiteral("www.") + host), host);
    }
    EXPECT_FALSE(list.contains(u"a"));
    EXPECT_FALSE(list.contains(u"zzzz"));
    EXPECT_GE(list.byteSize(), list.bytes().size() + 5000 * 4);
}

class AdultSiteResourceTest : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = home_.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(testing::writeFile(path, bytes));
        return path;
    }

    testing::TemporaryHome home_;
};

TEST_F(AdultSiteResourceTest, LoadsAPackedResource) {
    const QByteArray text = AdultSiteList::fromHosts(texts({"one.example", "two.example"})).bytes();
    const auto list = AdultSiteList::load(write(QStringLiteral("adult-sites.deflate"), RawDeflate::deflate(text)));
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->count(), 2);
    EXPECT_EQ(list->matchingDomain(u"cdn.two.example"), QStringLiteral("two.example"));

    const auto fromDirectory = AdultSiteList::loadFromDirectory(home_.path());
    ASSERT_TRUE(fromDirectory.has_value());
    EXPECT_EQ(fromDirectory->bytes(), text);
}

TEST_F(AdultSiteResourceTest, FailuresGiveNoListAndAreLogged) {
    const QByteArray packed = RawDeflate::deflate(QByteArray("one.example\ntwo.example\n"));
    struct Case {
        const char* what;
        std::optional<QString> path;
    };
    const Case cases[] = {
        {"missing file", home_.path() + QStringLiteral("/missing.deflate")},
        {"not deflate data", write(QStringLiteral("garbage.deflate"), QByteArray(64, '\xff'))},
        {"truncated stream", write(QStringLiteral("short.deflate"), packed.left(packed.size() / 2))},
        {"zlib header instead of raw", write(QStringLiteral("zlib.deflate"), qCompress(QByteArray("a.b\n")).mid(4))},
        {"a directory", home_.path()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdultSiteList::load(*c.path), std::nullopt) << c.what;
    }
    // A missing resources directory is treated like a missing resource: no list, one line in the log.
    EXPECT_EQ(AdultSiteList::loadFromDirectory(std::nullopt), std::nullopt);
    const QString log = QString::fromUtf8(home_.readLog());
    EXPECT_TRUE(log.contains(QStringLiteral("{ APP} Adult-site list not loaded: no resources directory"))) << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("{ APP} Adult-site list not loaded")), 6);
}

TEST(RawDeflateTest, RoundTripAndSizeLimit) {
    const QByteArray text = QByteArray("host.example\n").repeated(10000);
    const QByteArray packed = RawDeflate::deflate(text);
    EXPECT_LT(packed.size(), text.size() / 20);
    EXPECT_EQ(RawDeflate::inflate(packed, qint64{1} << 31), text);
    EXPECT_EQ(RawDeflate::inflate(packed, text.size()), std::nullopt) << "the limit itself is too large";
    EXPECT_EQ(RawDeflate::inflate(packed, text.size() + 1), text);
    EXPECT_EQ(RawDeflate::inflate(RawDeflate::deflate(QByteArray()), 10), QByteArray());
    EXPECT_EQ(RawDeflate::inflate(QByteArray(), 10), std::nullopt);
}

// The resource the build packs from the curated list, as the application finds it when run from the build tree.
TEST(ShippedAdultSiteListTest, LoadsFromTheResourcesDirectorySortedAndUnique) {
    const auto list = AdultSiteList::load();
    ASSERT_TRUE(list.has_value());
    EXPECT_GT(list->count(), 200);
    const QList<QByteArray> lines = list->bytes().split('\n');
    QByteArray previous;
    for (const QByteArray& line : lines) {
        if (line.isEmpty()) {
            continue;
        }
        EXPECT_LT(previous, line) << "sorted without repeats";
        EXPECT_EQ(line, line.toLower());
        EXPECT_TRUE(line.contains('.'));
        previous = line;
    }
    EXPECT_EQ(list->matchingDomain(u"www.PornHub.com"), QStringLiteral("pornhub.com"));
    EXPECT_EQ(list->matchingDomain(u"de.xhamster.com"), QStringLiteral("xhamster.com"));
    EXPECT_EQ(list->matchingDomain(u"en.wikipedia.org"), std::nullopt);
    EXPECT_EQ(list->matchingDomain(u"github.com"), std::nullopt);
}

TEST_F(AdultSiteResourceTest, PackingToolRejectsMalformedLinesAndPacksTheRest) {
    const QString tool = testing::binaryDir() + QStringLiteral("/tools/pack_adult_sites");
    ASSERT_TRUE(QFileInfo::exists(tool)) << tool.toStdString();
    const QString output = home_.path() + QStringLiteral("/out/adult-sites.deflate");

    const QString bad = write(QStringLiteral("bad.txt"), "# comment\nok.example\nhttps://x.example/\nsolo\nsp ace.example\n");
    QProcess failing;
    failing.start(tool, {bad, output});
    ASSERT_TRUE(failing.waitForFinished(30000));
    EXPECT_EQ(failing.exitCode(), 1);
    const QString errors = QString::fromUtf8(failing.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("bad.txt:3:"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("bad.txt:4:")));
    EXPECT_TRUE(errors.contains(QStringLiteral("bad.txt:5:")));
    EXPECT_FALSE(QFileInfo::exists(output)) << "nothing is written for a bad list";

    // Case does not matter: a name listed twice in two cases is packed once, lower-cased.
    const QString good =
        write(QStringLiteral("good.txt"), "z.example  # trailing comment\n\n  a.example\nZ.Example\nM.EXAMPLE\n");
    QProcess packing;
    packing.start(tool, {good, output});
    ASSERT_TRUE(packing.waitForFinished(30000));
    EXPECT_EQ(packing.exitCode(), 0) << packing.readAllStandardError().toStdString();
    const auto list = AdultSiteList::load(output);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->bytes(), QByteArray("a.example\nm.example\nz.example\n"));
}

}  // namespace
}  // namespace plumloft
