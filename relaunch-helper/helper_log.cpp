#include "relaunch-helper/helper_log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace plumloft::lazarine {

StandardErrorLog::StandardErrorLog() {
    // systemd names the stream it connected as "device:inode"; only then is a priority prefix understood.
    const QByteArray stream = qgetenv("JOURNAL_STREAM");
    struct stat info {};
    if (!stream.isEmpty() && ::fstat(STDERR_FILENO, &info) == 0) {
        toJournal_ = stream == QByteArray::number(static_cast<qulonglong>(info.st_dev)) + ':' +
                                   QByteArray::number(static_cast<qulonglong>(info.st_ino));
    }
}

void StandardErrorLog::write(Level level, const QString& message) {
    const QByteArray text = message.toUtf8();
    if (toJournal_) {
        std::fprintf(stderr, "<%d>%s\n", level == Level::error ? 3 : 5, text.constData());
    } else {
        std::fprintf(stderr, "lazarine: %s%s\n", level == Level::error ? "error: " : "", text.constData());
    }
    std::fflush(stderr);
}

}  // namespace plumloft::lazarine
