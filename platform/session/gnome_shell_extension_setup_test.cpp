#include "platform/session/gnome_shell_extension_setup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/dbus/testing/private_session_bus_test_base.h"

namespace plumloft {
namespace {

using Install = GnomeShellExtensionSetup::Install;

class GnomeShellExtensionSetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        for (const char* form : {"legacy", "modules"}) {
            writeExtension(sourceFolder(form), "2.0.0", QByteArray("// ") + form);
        }
        paths_.source = root_.filePath(QStringLiteral("Resources/gnome-shell-extension"));
        paths_.userExtensions = root_.filePath(QStringLiteral("user"));
        paths_.systemExtensions = {root_.filePath(QStringLiteral("system"))};
    }
    QString sourceFolder(const char* form) const {
        return root_.filePath(
            QStringLiteral("Resources/gnome-shell-extension/%1/plumloft@plumloft.app").arg(QLatin1String(form)));
    }
    QString installed() const { return root_.filePath(QStringLiteral("user/plumloft@plumloft.app")); }
    static void writeExtension(const QString& folder, const QByteArray& version, const QByteArray& script) {
        QDir().mkpath(folder);
        QFile metadata(folder + QStringLiteral("/metadata.json"));
        ASSERT_TRUE(metadata.open(QIODevice::WriteOnly));
        metadata.write("{\"uuid\": \"plumloft@plumloft.app\", \"version-name\": \"" + version + "\"}");
        QFile extension(folder + QStringLiteral("/extension.js"));
        ASSERT_TRUE(extension.open(QIODevice::WriteOnly));
        extension.write(script);
    }
    QByteArray installedScript() const {
        QFile file(installed() + QStringLiteral("/extension.js"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir root_;
    GnomeShellExtensionSetup::Paths paths_;
};

TEST_F(GnomeShellExtensionSetupTest, InstallsTheFormTheShellLoadsAndReplacesOnlyWhatIsOutOfDate) {
    const struct {
        const char* name;
        // What is in the user's folder before: none, a version, or an unreadable metadata file.
        const char* before;
        int shell;
        Install result;
        QByteArray script;
    } cases[] = {
        {"fresh, Shell 43", nullptr, 43, Install::installed, "// legacy"},
        {"fresh, Shell 46", nullptr, 46, Install::installed, "// modules"},
        {"older version", "1.0.0", 47, Install::installed, "// modules"},
        {"unreadable copy", "{", 44, Install::installed, "// legacy"},
        {"same version", "2.0.0", 46, Install::upToDate, "// kept"},
    };
    for (const auto& c : cases) {
        QDir(paths_.userExtensions).removeRecursively();
        if (c.before) {
            writeExtension(installed(), c.before, "// kept");
            if (QByteArray(c.before) == "{") {
                QFile metadata(installed() + QStringLiteral("/metadata.json"));
                ASSERT_TRUE(metadata.open(QIODevice::WriteOnly));
                metadata.write("{");
            }
        }
        EXPECT_EQ(GnomeShellExtensionSetup::install(paths_, c.shell, QStringLiteral("2.0.0")), c.result) << c.name;
        EXPECT_EQ(installedScript(), c.script) << c.name;
        EXPECT_EQ(GnomeShellExtensionSetup::versionAt(installed()), "2.0.0") << c.name;
        // Nothing of the swap is left beside it.
        EXPECT_EQ(QDir(paths_.userExtensions).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("plumloft@plumloft.app")})
            << c.name;
    }
}

TEST_F(GnomeShellExtensionSetupTest, LeavesAPackagesInstallAndAnOldCopyWhenItHasNothingToInstall) {
    writeExtension(root_.filePath(QStringLiteral("system/plumloft@plumloft.app")), "2.0.0", "// package");
    EXPECT_EQ(GnomeShellExtensionSetup::install(paths_, 46, QStringLiteral("2.0.0")), Install::byPackage);
    EXPECT_FALSE(QFileInfo::exists(installed()));
    // The package's form is not one an older Shell loads: it gets its own copy.
    EXPECT_EQ(GnomeShellExtensionSetup::install(paths_, 43, QStringLiteral("2.0.0")), Install::installed);
    EXPECT_EQ(installedScript(), "// legacy");
    QDir(installed()).removeRecursively();

    // The build's extension is missing or of another version: the user's working copy stays.
    paths_.systemExtensions.clear();
    writeExtension(installed(), "1.0.0", "// kept");
    EXPECT_EQ(GnomeShellExtensionSetup::install(paths_, 46, QStringLiteral("3.0.0")), Install::failed);
    EXPECT_EQ(installedScript(), "// kept");
}

TEST(GnomeShellExtensionSetupTextTest, AddsPlumLoftToTheEnabledExtensionsOnce) {
    const struct {
        const char* printed;
        std::optional<QString> wanted;
    } cases[] = {
        {"@as []", "['plumloft@plumloft.app']"},
        {"['a@b.org']", "['a@b.org', 'plumloft@plumloft.app']"},
        {"['plumloft@plumloft.app', 'a@b.org']", "['plumloft@plumloft.app', 'a@b.org']"},
        // Anything but a list of plain strings is not rewritten.
        {"", std::nullopt},
        {"['a', 3]", std::nullopt},
        {"['it\\'s']", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GnomeShellExtensionSetup::enabledExtensionsWith(QString::fromUtf8(c.printed)), c.wanted) << c.printed;
    }
}

class GnomeShellExtensionEnableTest : public testing::PrivateSessionBusTest {};

TEST_F(GnomeShellExtensionEnableTest, AsksTheShellItselfToTurnTheExtensionOn) {
    using testing::PrivateSessionBus;
    QProcess* shell = bus_.startService(QStringLiteral("gnome_shell_stub"), QStringLiteral("org.gnome.Shell"));
    ASSERT_NE(shell, nullptr);
    std::optional<bool> enabled;
    GnomeShellExtensionSetup::enable(bus_.connection(), [&](bool done) { enabled = done; });
    EXPECT_EQ(enabled, true);
    PrivateSessionBus::send(shell, "enabled");
    EXPECT_EQ(PrivateSessionBus::readLine(shell), QByteArray("plumloft@plumloft.app"));
}

}  // namespace
}  // namespace plumloft
