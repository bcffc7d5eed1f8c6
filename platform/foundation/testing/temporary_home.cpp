#include "platform/foundation/testing/temporary_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/foundation/defaults.h"
#include "platform/foundation/set_aside_files.h"
#include "platform/foundation/text_logger.h"

namespace plumloft::testing {
namespace {
const QByteArray kVariables[] = {"HOME",           "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                 "XDG_CACHE_HOME", "XDG_STATE_HOME",  "XDG_RUNTIME_DIR"};
}

TemporaryHome::TemporaryHome() {
    for (const QByteArray& name : kVariables) {
        saved_[name] = qEnvironmentVariableIsSet(name.constData()) ? std::optional(qgetenv(name.constData())) : std::nullopt;
    }
    resetProcessWideState();
    const QByteArray root = QFile::encodeName(dir_.path());
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_STATE_HOME", root + "/state");
    qputenv("XDG_RUNTIME_DIR", root + "/runtime");
    for (const char* sub : {"/config", "/data", "/cache", "/state", "/runtime"}) {
        QDir().mkpath(dir_.path() + QLatin1String(sub));
    }
    // The runtime directory must be private to its user, or Qt warns and programs may refuse it.
    QFile::setPermissions(dir_.path() + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TemporaryHome::~TemporaryHome() {
    resetProcessWideState();
    for (const auto& [name, value] : saved_) {
        if (value) {
            qputenv(name.constData(), *value);
        } else {
            qunsetenv(name.constData());
        }
    }
}

void TemporaryHome::resetProcessWideState() {
    TextLogger::resetSharedForTesting();
    resetLoggedOnceForTesting();
    Defaults::resetAllForTesting();
    SetAsideFiles::shared().resetForTesting();
}

QString TemporaryHome::logFilePath() const {
    return dataHome() + QStringLiteral("/PlumLoft/group.PlumLoft.macos/log.txt");
}

QByteArray TemporaryHome::readLog() const {
    TextLogger::shared().flush(10.0);
    return readFile(logFilePath());
}

QString binaryDir() {
    const QString fromEnvironment = qEnvironmentVariable("PLUMLOFT_BINARY_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(PLUMLOFT_TEST_BINARY_DIR) : fromEnvironment;
}

QString sourceDir() {
    const QString fromEnvironment = qEnvironmentVariable("PLUMLOFT_SOURCE_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(PLUMLOFT_TEST_SOURCE_DIR) : fromEnvironment;
}

QStringList programsNotInstalled(const QStringList& programs) {
    QStringList missing;
    for (const QString& program : programs) {
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            missing << program;
        }
    }
    return missing;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    return file.write(bytes) == bytes.size();
}

}  // namespace plumloft::testing
