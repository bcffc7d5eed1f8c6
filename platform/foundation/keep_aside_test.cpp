#include "platform/foundation/keep_aside.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

using testing::TemporaryHome;

class KeepAsideTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::setCurrentForTesting(&clock_);
        Calendar::setCurrentTimeZoneForTesting("UTC");
    }
    void TearDown() override {
        Calendar::setCurrentTimeZoneForTesting(QByteArray());
        Clock::setCurrentForTesting(nullptr);
    }

    TemporaryHome home_;
    // 2023-11-14 22:13:20 UTC.
    TestClock clock_{Date::fromSecondsSince1970(1'700'000'000.0)};
};

TEST_F(KeepAsideTest, AFileGoesToAFreeDatedNameBesideIt) {
    const QString path = home_.path() + QStringLiteral("/ledger.json");
    const QString first = path + QStringLiteral(".unreadable-20231114-221320");
    for (const QString& expected : {first, first + QStringLiteral("-2"), first + QStringLiteral("-3")}) {
        ASSERT_TRUE(testing::writeFile(path, "not json"));
        EXPECT_EQ(keepFileAside(path), expected);
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_EQ(testing::readFile(expected), "not json");
    }
    EXPECT_EQ(keepFileAside(path), QString()) << "nothing to rename";
}

// Whatever the entry is, it moves as it is, and an earlier copy under the dated name is never replaced, even one
// that is a link naming nothing.
TEST_F(KeepAsideTest, AnyEntryMovesAsItIsAndNoEarlierCopyIsReplaced) {
    const QString path = home_.path() + QStringLiteral("/suite.json");
    const auto link = [&](const char* target) {
        return [&path, target] { return ::symlink(target, QFile::encodeName(path).constData()) == 0; };
    };
    const struct {
        const char* name;
        std::function<bool()> make;
        bool isLink;
    } cases[] = {
        {"a link naming nothing", link("/nonexistent/suite.json"), true},
        {"a link to itself", link("suite.json"), true},
        {"a file", [&] { return testing::writeFile(path, "{"); }, false},
        {"a folder", [&] { return QDir().mkpath(path); }, false},
    };
    const QString first = path + QStringLiteral(".unreadable-20231114-221320");
    QStringList kept;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.make());
        const QString target = keepFileAside(path);
        EXPECT_EQ(target, kept.isEmpty() ? first : first + QStringLiteral("-%1").arg(kept.size() + 1));
        EXPECT_EQ(QFileInfo(target).isSymLink(), c.isLink);
        EXPECT_FALSE(QFileInfo(path).exists() || QFileInfo(path).isSymLink()) << "still in the file's place";
        kept.append(target);
    }
    EXPECT_EQ(QFile::symLinkTarget(kept[0]), QStringLiteral("/nonexistent/suite.json")) << "an earlier copy was replaced";
    EXPECT_TRUE(QFileInfo(kept[3]).isDir());
}

TEST_F(KeepAsideTest, AValueIsCopiedOnceUnderADatedKey) {
    Defaults& suite = Defaults::suite(QStringLiteral("test.suite"));
    const QString key = QStringLiteral("table");
    const QString backup = key + QStringLiteral(".unreadable-20231114-221320");
    EXPECT_EQ(keepValueAside(suite, key, QByteArray("[1")), backup);
    EXPECT_EQ(keepValueAside(suite, key, QByteArray("[1")), backup) << "the same value found again reuses its backup";
    EXPECT_EQ(keepValueAside(suite, key, QByteArray("{")), backup + QStringLiteral("-2"));
    EXPECT_EQ(suite.dataForKey(backup), QByteArray("[1"));
    EXPECT_EQ(suite.dataForKey(backup + QStringLiteral("-2")), QByteArray("{"));
}

TEST_F(KeepAsideTest, AnAtomicWriteReplacesTheWholeFileOrNothing) {
    const QString path = home_.path() + QStringLiteral("/day.json");
    EXPECT_TRUE(writeFileAtomically(path, "first"));
    EXPECT_TRUE(writeFileAtomically(path, "second"));
    EXPECT_EQ(testing::readFile(path), "second");
    EXPECT_EQ(QDir(home_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("day.json")})
        << "no temporary file is left behind";

    QString error;
    EXPECT_FALSE(writeFileAtomically(home_.path() + QStringLiteral("/missing/day.json"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(KeepAsideTest, AnOwnerOnlyWriteIsNeverReadableByOthers) {
    const QString path = home_.path() + QStringLiteral("/secret.json");
    ASSERT_TRUE(writeFileAtomically(path, "open"));
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_TRUE(writeFileAtomically(path, "token", nullptr, FileAccess::ownerOnly));
    EXPECT_EQ(QFile(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
    EXPECT_EQ(testing::readFile(path), "token");
}

}  // namespace
}  // namespace plumloft
