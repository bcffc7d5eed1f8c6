#include "platform/native-messaging/bridge_secret.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

mode_t modeOf(const QString& path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 0777;
}

TEST(BridgeSecretTest, AppMakesAPrivateSecretOnceAndTheHostReadsIt) {
    testing::TemporaryHome home;
    const QString path = BridgeSecret::defaultPath();
    EXPECT_FALSE(BridgeSecret::read(path).has_value());

    const auto made = BridgeSecret::ensure(path);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(made->size(), BridgeSecret::kSecretBytes);
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(BridgeSecret::ensure(path), made);
    EXPECT_EQ(BridgeSecret::read(path), made);
}

TEST(BridgeSecretTest, UntrustedFilesAreNotReadAndAreReplacedByTheApp) {
    struct Case {
        const char* name;
        std::function<void(const QString& path)> spoil;
    };
    const Case cases[] = {
        {"readable by others",
         [](const QString& path) { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther); }},
        {"too short",
         [](const QString& path) {
             testing::writeFile(path, "abcd\n");
             QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
         }},
        {"not hex",
         [](const QString& path) {
             testing::writeFile(path, QByteArray(64, 'z'));
             QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
         }},
        {"a link to another file",
         [](const QString& path) {
             const QString target = path + QStringLiteral(".elsewhere");
             QFile::rename(path, target);
             QFile::link(target, path);
         }},
    };
    for (const Case& c : cases) {
        testing::TemporaryHome home;
        const QString path = BridgeSecret::defaultPath();
        const auto first = BridgeSecret::ensure(path);
        ASSERT_TRUE(first.has_value());
        c.spoil(path);
        QString why;
        EXPECT_FALSE(BridgeSecret::read(path, &why).has_value()) << c.name;
        EXPECT_FALSE(why.isEmpty()) << c.name;

        const auto fresh = BridgeSecret::ensure(path);
        ASSERT_TRUE(fresh.has_value()) << c.name;
        EXPECT_EQ(modeOf(path), 0600u) << c.name;
        EXPECT_FALSE(QFileInfo(path).isSymLink()) << c.name;
        EXPECT_EQ(BridgeSecret::read(path), fresh) << c.name;
    }
}

}  // namespace
}  // namespace plumloft
