#include "shared-core/file_system.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

TEST(SystemFileSystemTest, WritesReadsAndRemoves) {
    QTemporaryDir dir;
    SystemFileSystem fs;
    const QString path = dir.path() + "/value";
    ASSERT_TRUE(fs.write("a long first version", path));
    ASSERT_TRUE(fs.write("short", path));
    EXPECT_EQ(fs.contents(path), QByteArray("short"));  // nothing of the longer old contents shows through
    EXPECT_TRUE(fs.fileExists(path));
    EXPECT_TRUE(fs.fileExists(dir.path()));  // a folder exists too

    QString error;
    EXPECT_FALSE(fs.write("x", dir.path() + "/missing/value", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(fs.contents(dir.path() + "/nothing", &error).has_value());
    EXPECT_FALSE(fs.removeItem(dir.path() + "/nothing", &error));

    EXPECT_TRUE(fs.removeItem(path));
    EXPECT_FALSE(fs.fileExists(path));
    QDir(dir.path()).mkpath("sub/deeper");
    EXPECT_TRUE(fs.removeItem(dir.path() + "/sub"));
    EXPECT_FALSE(fs.fileExists(dir.path() + "/sub"));
    // No temporary files are left beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

}  // namespace
}  // namespace plumloft
