#include "PlumLoft/startup/desktop_integration.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/foundation/testing/temporary_home.h"

namespace plumloft {
namespace {

TEST(DesktopIntegrationTest, RemovesOnlyWhatBelongsToThePrefix) {
    QTemporaryDir root;
    const QString prefix = root.filePath(QStringLiteral("opt/plumloft"));
    const QString data = root.filePath(QStringLiteral("data"));
    QDir().mkpath(prefix + QStringLiteral("/share/applications"));
    QDir().mkpath(data + QStringLiteral("/applications"));
    QDir().mkpath(data + QStringLiteral("/icons/hicolor/scalable/apps"));
    testing::writeFile(prefix + QStringLiteral("/share/applications/plumloft.desktop"), "[Desktop Entry]\n");
    const QString entry = data + QStringLiteral("/applications/plumloft.desktop");
    const QString icon = data + QStringLiteral("/icons/hicolor/scalable/apps/plumloft.svg");

    // A link into the prefix, and an icon of another installation.
    QFile::link(prefix + QStringLiteral("/share/applications/plumloft.desktop"), entry);
    testing::writeFile(icon, "<svg/>");
    EXPECT_EQ(removeDesktopIntegration(prefix, data), QStringList{QStringLiteral("the application menu entry")});
    EXPECT_FALSE(QFileInfo(entry).isSymLink());
    EXPECT_TRUE(QFile::exists(icon));

    // A copied entry that starts this prefix's program.
    testing::writeFile(entry, ("[Desktop Entry]\nExec=" + prefix + "/bin/plumloft\n").toUtf8());
    EXPECT_EQ(removeDesktopIntegration(prefix, data), QStringList{QStringLiteral("the application menu entry")});
    testing::writeFile(entry, "[Desktop Entry]\nExec=/usr/bin/plumloft\n");
    EXPECT_TRUE(removeDesktopIntegration(prefix, data).isEmpty());
    EXPECT_TRUE(QFile::exists(entry));
}

}  // namespace
}  // namespace plumloft
