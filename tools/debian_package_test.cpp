// The Debian package as a user gets it: built from this build tree by tools/build-package, checked by lintian,
// installed into this machine's /usr with apt, started from there on a private desktop, and purged again, after
// which nothing of it may be left. It changes the machine it runs on, so it runs only as root and never touches a
// plumloft package it did not install itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include "platform/foundation/defaults.h"
#include "tools/desktop_test_support.h"

namespace plumloft {
namespace {

using ::testing::HasSubstr;

constexpr int kPackageStepMs = 10 * 60 * 1000;

struct Outcome {
    int status = -1;  // -1: did not start or did not end in time
    QByteArray output;
};

Outcome run(const QString& program, const QStringList& arguments, int milliseconds = kPackageStepMs) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForStarted() || !process.waitForFinished(milliseconds)) {
        process.kill();
        process.waitForFinished();
        return {-1, process.readAll()};
    }
    Outcome result{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAll()};
    return result;
}

QByteArray contentsOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool save(const QString& path, const QByteArray& contents) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size();
}

// dpkg's status of the package: empty when dpkg knows nothing of it (never installed, or purged).
QByteArray packageStatus() {
    const Outcome status = run(QStringLiteral("dpkg-query"),
                               {QStringLiteral("-W"), QStringLiteral("-f=${db:Status-Abbrev}"), QStringLiteral("plumloft")});
    const QByteArray abbreviation = status.status == 0 ? status.output.trimmed() : QByteArray();
    return abbreviation.startsWith("un") ? QByteArray() : abbreviation;
}

class DebianPackageTest : public testing::DesktopTest {
protected:
    DebianPackageTest() : DesktopTest({.program = QStringLiteral("/usr/bin/plumloft")}) {}

    void SetUp() override {
        if (::geteuid() != 0) {
            GTEST_SKIP() << "installs a package into /usr: runs only as root";
        }
        for (const char* program : {"apt-get", "dpkg-query", "cpack", "lintian", "desktop-file-validate", "appstreamcli"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty()) {
                GTEST_SKIP() << program << " is not installed (tools/install-deps installs it)";
            }
        }
        const QString binary = qEnvironmentVariable("PLUMLOFT_BINARY_DIR");
        source_ = qEnvironmentVariable("PLUMLOFT_SOURCE_DIR");
        ASSERT_FALSE(binary.isEmpty() || source_.isEmpty());
        work_ = binary + QStringLiteral("/debian-package-test");
        artefacts_ = work_ + QStringLiteral("/artefacts");
        // Written before the package is installed and removed once it is purged: a plumloft package installed
        // without it is a person's, which this test leaves alone.
        ownership_ = work_ + QStringLiteral("/installed-by-this-test");
        if (!packageStatus().isEmpty()) {
            if (!QFile::exists(ownership_)) {
                GTEST_SKIP() << "a plumloft package this test did not install is on this machine; it is left alone";
            }
            purge();
            ASSERT_TRUE(packageStatus().isEmpty()) << "the package a previous run left could not be purged";
        }
        QDir(work_).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(artefacts_));
        DesktopTest::SetUp();
    }

    void TearDown() override {
        DesktopTest::TearDown();
        // Also after a failure, once the installed program has ended: the machine is left as it was found.
        if (QFile::exists(ownership_)) {
            EXPECT_TRUE(purge()) << "the package could not be purged";
        }
    }

    bool purge() {
        const Outcome purged =
            run(QStringLiteral("apt-get"), {QStringLiteral("purge"), QStringLiteral("-y"), QStringLiteral("plumloft")});
        save(artefacts_ + QStringLiteral("/apt-get-purge.txt"), purged.output);
        if (purged.status != 0 || !packageStatus().isEmpty()) {
            return false;
        }
        QFile::remove(ownership_);
        return true;
    }

    QString source_;
    QString work_;
    QString artefacts_;
    QString ownership_;
};

TEST_F(DebianPackageTest, InstallsRunsValidatesAndPurgesWithoutATrace) {
    // From the tree as it is built: the suite runs after the build, and building again here would only cost time.
    const Outcome built =
        run(source_ + QStringLiteral("/tools/build-package"), {QStringLiteral("--no-build"), QStringLiteral("--output"), work_});
    save(artefacts_ + QStringLiteral("/build-package.txt"), built.output);
    ASSERT_EQ(built.status, 0) << built.output.toStdString();
    const QStringList packages = QDir(work_).entryList({QStringLiteral("plumloft_*.deb")}, QDir::Files);
    ASSERT_EQ(packages.size(), 1) << packages.join(QLatin1Char(' ')).toStdString();
    const QString package = work_ + QLatin1Char('/') + packages.first();

    const Outcome control = run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), package, QStringLiteral("Depends")});
    ASSERT_EQ(control.status, 0);
    // dpkg-shlibdeps read these from the programs (Qt, OpenSSL, the C++ runtime at least); Qt's platform plugins,
    // which it cannot see, are named by hand.
    for (const char* library : {"libqt6core6", "libqt6widgets6", "libssl3", "libstdc++6", "qt6-qpa-plugins"}) {
        EXPECT_THAT(control.output.toStdString(), HasSubstr(library)) << "Depends: " << control.output.toStdString();
    }

    // Errors fail the test; the warnings that stay are explained beside the packaging.
    const Outcome lintian = run(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"), package});
    save(artefacts_ + QStringLiteral("/lintian.txt"), lintian.output);
    EXPECT_EQ(lintian.status, 0) << lintian.output.toStdString();

    ASSERT_TRUE(save(ownership_, packages.first().toUtf8()));
    const Outcome installed = run(QStringLiteral("apt-get"), {QStringLiteral("install"), QStringLiteral("-y"),
                                                              QStringLiteral("--no-install-recommends"), package});
    save(artefacts_ + QStringLiteral("/apt-get-install.txt"), installed.output);
    ASSERT_EQ(installed.status, 0) << installed.output.toStdString();

    const Outcome listed = run(QStringLiteral("dpkg"), {QStringLiteral("-L"), QStringLiteral("plumloft")});
    ASSERT_EQ(listed.status, 0);
    save(artefacts_ + QStringLiteral("/dpkg-L.txt"), listed.output);
    const QStringList paths = QString::fromUtf8(listed.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList wanted = {
        QStringLiteral("/usr/bin/plumloft"),
        QStringLiteral("/usr/libexec/plumloft/lazarine"),
        QStringLiteral("/usr/libexec/plumloft/plumloft-native-host"),
        QStringLiteral("/usr/share/plumloft/Resources/adult-sites.deflate"),
        QStringLiteral("/usr/share/plumloft/Resources/PlumLoftFirefoxExtension/manifest.json"),
        QStringLiteral("/usr/share/plumloft/package-managed"),
        QStringLiteral("/usr/share/applications/plumloft.desktop"),
        QStringLiteral("/usr/share/metainfo/com.quenbrook.plumloftapp.metainfo.xml"),
        QStringLiteral("/usr/share/icons/hicolor/scalable/apps/plumloft.svg"),
        QStringLiteral("/usr/lib/systemd/user/com.quenbrook.plumloftapp.helper.service"),
        QStringLiteral("/usr/share/doc/plumloft/copyright"),
        QStringLiteral("/usr/share/doc/plumloft/changelog.gz"),
    };
    for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256", "512"}) {
        wanted << QStringLiteral("/usr/share/icons/hicolor/%1x%1/apps/plumloft.png").arg(QLatin1String(size));
    }
    for (const QString& path : wanted) {
        EXPECT_TRUE(paths.contains(path) && QFileInfo(path).isFile()) << path.toStdString();
    }
    const QByteArray unit = contentsOf(QStringLiteral("/usr/lib/systemd/user/com.quenbrook.plumloftapp.helper.service"));
    EXPECT_THAT(unit.toStdString(), HasSubstr("ExecStart=/usr/libexec/plumloft/lazarine\n"));
    EXPECT_THAT(unit.toStdString(), ::testing::Not(HasSubstr("@")));

    // The host manifests Debian's Chromium and Firefox ESR read, each naming the installed host and letting in
    // PlumLoft's extension only; the one under /etc is the administrator's, so dpkg keeps it as a conffile.
    const QString host = QStringLiteral("/usr/libexec/plumloft/plumloft-native-host");
    EXPECT_TRUE(QFileInfo(host).isExecutable());
    const struct {
        QString path;
        QString idsKey;
        QString id;
    } manifests[] = {
        {QStringLiteral("/etc/chromium/native-messaging-hosts/app.plumloft.bridge.json"), QStringLiteral("allowed_origins"),
         QStringLiteral("chrome-extension://jpiahoepcepnapippjdfngjchjocaaig/")},
        {QStringLiteral("/usr/lib/mozilla/native-messaging-hosts/app.plumloft.bridge.json"), QStringLiteral("allowed_extensions"),
         QStringLiteral("blocker@plumloft.app")},
    };
    for (const auto& manifest : manifests) {
        EXPECT_TRUE(paths.contains(manifest.path)) << manifest.path.toStdString();
        const QJsonObject object = QJsonDocument::fromJson(contentsOf(manifest.path)).object();
        EXPECT_EQ(object.value(QStringLiteral("name")).toString(), QStringLiteral("app.plumloft.bridge"));
        EXPECT_EQ(object.value(QStringLiteral("path")).toString(), host) << manifest.path.toStdString();
        EXPECT_EQ(object.value(manifest.idsKey).toArray(), QJsonArray{manifest.id}) << manifest.path.toStdString();
    }
    const Outcome conffiles =
        run(QStringLiteral("dpkg-query"), {QStringLiteral("-W"), QStringLiteral("-f=${Conffiles}"), QStringLiteral("plumloft")});
    EXPECT_THAT(conffiles.output.toStdString(), HasSubstr("/etc/chromium/native-messaging-hosts/app.plumloft.bridge.json "));

    const Outcome entry =
        run(QStringLiteral("desktop-file-validate"), {QStringLiteral("/usr/share/applications/plumloft.desktop")});
    save(artefacts_ + QStringLiteral("/desktop-file-validate.txt"), entry.output);
    EXPECT_EQ(entry.status, 0) << entry.output.toStdString();
    const Outcome metainfo =
        run(QStringLiteral("appstreamcli"), {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                             QStringLiteral("/usr/share/metainfo/com.quenbrook.plumloftapp.metainfo.xml")});
    save(artefacts_ + QStringLiteral("/appstreamcli-validate.txt"), metainfo.output);
    EXPECT_EQ(metainfo.status, 0) << metainfo.output.toStdString();

    // The installed program finds its resources under /usr/share/plumloft and comes up; its updater stands down,
    // since the package manager owns this installation.
    // A profile that lets the desktop end it, as a user may set it.
    Defaults& shared = sharedDefaults();
    shared.setBool(QStringLiteral("disableQuit"), false);
    shared.setBool(QStringLiteral("reloadAppAfterForceQuit"), false);
    ASSERT_TRUE(shared.synchronize());
    // Chromium's system-wide manifest serves this user: no copy of it in the home, which would outlive the
    // package. Chrome reads none the package could ship, so it gets the user's own.
    const QString config = desktop().home().configHome();
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/chromium")) && QDir().mkpath(config + QStringLiteral("/google-chrome")));
    const QString chromiumCopy = config + QStringLiteral("/chromium/NativeMessagingHosts/app.plumloft.bridge.json");
    const QString chromeCopy = config + QStringLiteral("/google-chrome/NativeMessagingHosts/app.plumloft.bridge.json");
    ASSERT_TRUE(desktop().startApplication()) << desktop().output().toStdString();
    EXPECT_TRUE(desktop().waitForLog("Updates are off: PlumLoft was installed with the package manager"))
        << desktop().log().toStdString();
    EXPECT_FALSE(QFileInfo::exists(chromiumCopy));
    EXPECT_EQ(QJsonDocument::fromJson(contentsOf(chromeCopy)).object().value(QStringLiteral("path")).toString(), host);
    EXPECT_TRUE(desktop().endApplication());

    // What the purge cannot reach goes first, with the installed program's own command.
    QProcess userFiles;
    userFiles.setProcessEnvironment(desktop().applicationEnvironment());
    userFiles.setProcessChannelMode(QProcess::MergedChannels);
    userFiles.start(QStringLiteral("/usr/bin/plumloft"), {QStringLiteral("--uninstall-user-files")});
    ASSERT_TRUE(userFiles.waitForFinished(60000));
    const QByteArray userFilesSaid = userFiles.readAll();
    save(artefacts_ + QStringLiteral("/uninstall-user-files.txt"), userFilesSaid);
    EXPECT_THAT(userFilesSaid.toStdString(), HasSubstr(chromeCopy.toStdString()));
    EXPECT_FALSE(QFileInfo::exists(chromeCopy));

    ASSERT_TRUE(purge());
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // The folders the package shares with others (/usr, /usr/share/icons/...) stay; nothing of its own does.
        if (!info.isDir() || path.contains(QLatin1String("plumloft"))) {
            EXPECT_FALSE(info.exists() || info.isSymLink()) << path.toStdString() << " is left after the purge";
        }
    }
}

}  // namespace
}  // namespace plumloft
