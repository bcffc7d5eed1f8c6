#include "platform/updates/prefix_installer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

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
    discardStaged();
    const TarResult listing = runTar({QStringLiteral("-t"), QStringLiteral("-z"), QStringLiteral("-f"), archive});
    if (!listing.succeeded) {
        return QStringLiteral("the package is not a readable archive: ") + listing.error;
    }
    for (const QByteArray& line : listing.output.split('\n')) {
        if (!line.isEmpty() && escapes(QString::fromUtf8(line))) {
            return QStringLiteral("the package names a file outside its folder: ") + QString::fromUtf8(line);
        }
    }
    const QString staging = stagingPath();
    if (!QDir().mkpath(staging)) {
        return QStringLiteral("could not create ") + staging;
    }
    const TarResult unpack = runTar({QStringLiteral("-x"), QStringLiteral("-z"), QStringLiteral("-f"), archive,
                                     QStringLiteral("-C"), staging, QStringLiteral("--no-same-owner")});
    if (!unpack.succeeded) {
        discardStaged();
        return QStringLiteral("could not unpack the package: ") + unpack.error;
    }
    if (!QFileInfo(QDir(staging).filePath(QString::fromLatin1(kMainProgram))).isExecutable()) {
        discardStaged();
        return QStringLiteral("the package holds no %1").arg(QString::fromLatin1(kMainProgram));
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
    QDir(stagingPath()).removeRecursively();
}

std::optional<QString> PrefixInstaller::swap() {
    if (!hasStaged()) {
        return QStringLiteral("no unpacked update waits beside ") + prefix_;
    }
    // A previous prefix still here is from an update whose program never confirmed its start; the prefix in
    // use now is the one that runs.
    QDir(previousPath()).removeRecursively();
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

void PrefixInstaller::removePrevious() {
    QDir(previousPath()).removeRecursively();
}

}  // namespace plumloft
