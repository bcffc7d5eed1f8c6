#include "platform/updates/package_install.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace plumloft {
namespace {

bool writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// A prefix with or without the package's mark, and dpkg's records in a folder of the test's own.
TEST(PackageInstallTest, OnlyAMarkThatDpkgRecordsForItsPackageCounts) {
    struct Case {
        const char* name;
        std::optional<QByteArray> mark;    // the mark's contents; none: no mark
        std::optional<QByteArray> record;  // plumloft.list's contents, "@MARK@" standing for the mark's path
        std::optional<QString> package;    // what is found
    };
    const Case cases[] = {
        {"the package's own install", "plumloft\n", "/.\n@MARK@\n/usr/bin/plumloft\n", QStringLiteral("plumloft")},
        {"a mark without its newline", "plumloft", "@MARK@", QStringLiteral("plumloft")},
        {"a prefix of the user's own", std::nullopt, "@MARK@\n", std::nullopt},
        {"a mark copied from a package that is gone", "plumloft\n", std::nullopt, std::nullopt},
        {"a mark copied into another prefix", "plumloft\n", "/usr/share/plumloft/package-managed\n", std::nullopt},
        {"a name that is no package name", "plumloft; rm -rf ~\n", "@MARK@\n", std::nullopt},
        {"an empty mark", "", "@MARK@\n", std::nullopt},
        {"a mark far too long for one name", QByteArray(4096, 'p'), "@MARK@\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString prefix = root.filePath(QStringLiteral("usr"));
        const QString markPath = prefix + QStringLiteral("/share/plumloft/package-managed");
        const QString dpkgInfo = root.filePath(QStringLiteral("dpkg-info"));
        QDir().mkpath(prefix + QStringLiteral("/bin"));
        QDir().mkpath(dpkgInfo);
        if (c.mark) {
            ASSERT_TRUE(writeFile(markPath, *c.mark));
        }
        if (c.record) {
            QByteArray record = *c.record;
            record.replace("@MARK@", markPath.toUtf8());
            ASSERT_TRUE(writeFile(dpkgInfo + QStringLiteral("/plumloft.list"), record));
        }
        const std::optional<PackageInstall> found = packageInstallOf(prefix, dpkgInfo);
        ASSERT_EQ(found.has_value(), c.package.has_value());
        if (found) {
            EXPECT_EQ(found->packageName, *c.package);
            EXPECT_EQ(found->removalCommand(), QStringLiteral("sudo apt purge ") + *c.package);
        }
        // The prefix as the program finds it, through its bin folder, is the same prefix.
        EXPECT_EQ(packageInstallOf(prefix + QStringLiteral("/bin/.."), dpkgInfo).has_value(), c.package.has_value());
    }
}

}  // namespace
}  // namespace plumloft
