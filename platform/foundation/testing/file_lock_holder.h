#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QString>

#include "platform/foundation/testing/wait_for.h"

namespace plumloft::testing {

// Another program holding an exclusive lock (flock) on a file until this object goes: util-linux's `flock`
// running `cat`, which waits on its input until it is closed.
class FileLockHolder {
public:
    explicit FileLockHolder(const QString& path) : path_(path) {
        holder_.start(QStringLiteral("flock"), {QStringLiteral("-x"), path, QStringLiteral("cat")});
        held_ = holder_.waitForStarted() && waitFor([this] { return !canLock(); });
    }
    ~FileLockHolder() {
        holder_.closeWriteChannel();
        if (!holder_.waitForFinished(5000)) {
            holder_.kill();
            holder_.waitForFinished();
        }
    }
    FileLockHolder(const FileLockHolder&) = delete;
    FileLockHolder& operator=(const FileLockHolder&) = delete;

    // Whether the other program holds the lock now.
    bool held() const { return held_; }

private:
    bool canLock() const {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            return true;
        }
        const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        ::close(fd);
        return free;
    }

    QString path_;
    QProcess holder_;
    bool held_ = false;
};

}  // namespace plumloft::testing
