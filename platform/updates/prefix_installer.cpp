#include "platform/updates/prefix_installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "platform/updates/install_manifest.h"

namespace plumloft {
namespace {

constexpr int kTarTimeoutMilliseconds = 120000;

struct TarResult {
    bool succeeded = false;
    QByteArray output;
    QString error;
};

TarResult runTar(const QStringList& arguments) {
    QProcess tar;
    tar.setProgram(QStringLiteral("tar"));
    tar.setArguments(arguments);
    tar.setStandardInputFile(QProcess::nullDevice());
    tar.start();
    if (!tar.waitForStarted() || !tar.waitForFinished(kTarTimeoutMilliseconds)) {
        tar.kill();
        tar.waitForFinished();
        return {false, {}, QStringLiteral("tar did not run: ") + tar.errorString()};
    }
    const QByteArray output = tar.readAllStandardOutput();
    if (tar.exitStatus() != QProcess::NormalExit || tar.exitCode() != 0) {
        return {false, output, QString::fromLocal8Bit(tar.readAllStandardError()).trimmed()};
    }
    return {true, output, {}};
}

// A member name that would land outside the folder it is unpacked into.
bool escapes(const QString& member) {
    if (member.startsWith(QLatin1Char('/'))) {
        return true;
    }
    for (const QString& part : member.split(QLatin1Char('/'))) {
        if (part == QLatin1String("..")) {
            return true;
        }
    }
    return false;
}

}  // namespace

PrefixInstaller::PrefixInstaller(QString prefix) : prefix_(QDir::cleanPath(std::move(prefix))) {}

std::optional<QString> PrefixInstaller::stage(const QString& archive) {
    const QString staging = stagingPath();
    if (QFileInfo::exists(staging)) {
        if (const std::optional<QString> foreign = install_manifest::foreignContent(staging)) {
            return QStringLiteral("%1 is in the way and is not PlumLoft's to remove: %2").arg(staging, *foreign);
        }
        QDir(staging).removeRecursively();
    }
    const TarResult listing = runTar({QStringLiteral("-t"), QStringLiteral("-z"), QStringLiteral("-f"), archive});
    if (!listing.succeeded) {
        return QStringLiteral("the package is not a readable archive: ") + listing.error;
    }
    for (const QByteArray& line : listing.output.split('\n')) {
        if (!line.isEmpty() && escapes(QString::fromUtf8(line))) {
            return QStringLiteral("the package names a file outside its folder: ") + QString::fromUtf8(line);
        }
    }
    // Made here and now, so everything in it until the manifest is written is what this call unpacked.
    if (!QDir().mkdir(staging)) {
        return QStringLiteral("could not create ") + staging;
    }
    const TarResult unpack = runTar({QStringLiteral("-x"), QStringLiteral("-z"), QStringLiteral("-f"), archive,
                                     QStringLiteral("-C"), staging, QStringLiteral("--no-same-owner")});
    if (!unpack.succeeded) {
        QDir(staging).removeRecursively();
        return QStringLiteral("could not unpack the package: ") + unpack.error;
    }
    if (!QFileInfo(QDir(staging).filePath(QString::fromLatin1(kMainProgram))).isExecutable()) {
        QDir(staging).removeRecursively();
        return QStringLiteral("the package holds no %1").arg(QString::fromLatin1(kMainProgram));
    }
    // What the package says it holds is not taken on trust: the manifest lists what was unpacked.
    if (const std::optional<QString> error = install_manifest::write(staging, install_manifest::filesUnder(staging))) {
        QDir(staging).removeRecursively();
        return QStringLiteral("could not list the unpacked files: ") + *error;
    }
    return std::nullopt;
}

bool PrefixInstaller::hasStaged() const {
    return QFileInfo(QDir(stagingPath()).filePath(QString::fromLatin1(kMainProgram))).isExecutable();
}

std::optional<QString> PrefixInstaller::stagedVersion() const {
    QFile file(QDir(stagingPath()).filePath(QString::fromLatin1(kVersionFile)));
    // A version is a short line; anything longer is not one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64) {
        return std::nullopt;
    }
    const QString version = QString::fromUtf8(file.readAll()).trimmed();
    return version.isEmpty() ? std::nullopt : std::optional<QString>(version);
}

void PrefixInstaller::discardStaged() {
    if (QFileInfo::exists(stagingPath()) && !install_manifest::foreignContent(stagingPath())) {
        QDir(stagingPath()).removeRecursively();
    }
}

std::optional<QString> PrefixInstaller::swap() {
    if (!hasStaged()) {
        return QStringLiteral("no unpacked update waits beside ") + prefix_;
    }
    if (const std::optional<QString> foreign = install_manifest::foreignContent(prefix_)) {
        return QStringLiteral("PlumLoft replaces only what it installed, and ") + *foreign;
    }
    // A previous prefix still here is from an update whose program never confirmed its start; the prefix in
    // use now is the one that runs.
    if (QFileInfo::exists(previousPath())) {
        if (const std::optional<QString> kept = removePrevious()) {
            return *kept;
        }
    }
    QDir dir;
    if (!dir.rename(prefix_, previousPath())) {
        return QStringLiteral("could not move %1 aside").arg(prefix_);
    }
    if (!dir.rename(stagingPath(), prefix_)) {
        dir.rename(previousPath(), prefix_);
        return QStringLiteral("could not move the update into %1").arg(prefix_);
    }
    return std::nullopt;
}

std::optional<QString> PrefixInstaller::removePrevious() {
    if (!QFileInfo::exists(previousPath())) {
        return std::nullopt;
    }
    if (const std::optional<QString> foreign = install_manifest::foreignContent(previousPath())) {
        return QStringLiteral("%1 is kept: %2").arg(previousPath(), *foreign);
    }
    if (!QDir(previousPath()).removeRecursively()) {
        return QStringLiteral("could not remove ") + previousPath();
    }
    return std::nullopt;
}

}  // namespace plumloft
