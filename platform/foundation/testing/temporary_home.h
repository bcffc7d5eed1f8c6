#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <optional>

namespace plumloft::testing {

// Points HOME and the XDG directories at a fresh temporary directory for the life of the object and makes the
// process-wide suites and logger start afresh, so no test sees another's files.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString path() const { return dir_.path(); }
    QString configHome() const { return path() + QStringLiteral("/config"); }
    QString dataHome() const { return path() + QStringLiteral("/data"); }
    // "log.txt" in the group container.
    QString logFilePath() const;
    // Waits for the logger's queue, then reads the log file.
    QByteArray readLog() const;

private:
    static void resetProcessWideState();
    QTemporaryDir dir_;
    std::map<QByteArray, std::optional<QByteArray>> saved_;
};

// The build tree and the source tree of this build ($PLUMLOFT_BINARY_DIR / $PLUMLOFT_SOURCE_DIR when CTest
// sets them, else the directories the tests were built from), so a test binary also runs on its own.
QString binaryDir();
QString sourceDir();

// The programs of `programs` (names, or paths) that cannot be run from PATH here.
QStringList programsNotInstalled(const QStringList& programs);

// Reads a whole file; empty when missing.
QByteArray readFile(const QString& path);
bool writeFile(const QString& path, const QByteArray& bytes);

}  // namespace plumloft::testing
