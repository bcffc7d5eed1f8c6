#include "platform/foundation/text_logger.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/serial_queue.h"
#include "platform/foundation/text.h"

namespace plumloft {
namespace {

constexpr const char* kTags[16] = {"SETT", "GRPS", "GSET", "TABS", "FOCS", "EVEN", "NOTI", "TEST",
                                   " APP", "GLOB", "STOR", " NET", "DBUG", "KIVO", "INFO", "MORE"};

const QString kLoggingActiveKey = QStringLiteral("loggingActive");

std::mutex g_sharedMutex;
TextLogger* g_shared = nullptr;

// One write per line, so that lines printed from several threads never run into each other.
void printLine(const QString& text) {
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

// The last 4 MiB of an old file, from its first whole line on (all of it when it holds no line feed). A cut
// that falls exactly on a line start drops that line as well.
QByteArray keptTail(const QByteArray& content) {
    QByteArray tail = content.right(std::min<qsizetype>(content.size(), TextLogger::kTargetLogFileSize));
    const qsizetype lineFeed = tail.indexOf('\n');
    if (lineFeed >= 0) {
        tail.remove(0, lineFeed + 1);
    }
    return tail;
}

}  // namespace

const char* logTag(LogCategory category) {
    const auto code = static_cast<uint8_t>(category);
    return code < 16 ? kTags[code] : "INFO";
}

QString taggedLine(LogCategory category, const QString& message) {
    QString line;
    line.reserve(message.size() + 7);
    line += QLatin1Char('{');
    line += QLatin1String(logTag(category));
    line += QStringLiteral("} ");
    line += message;
    return line;
}

void log(LogCategory category, const QString& message) {
    printLine(message);
    TextLogger::shared().write(taggedLine(category, message));
}

namespace {

std::mutex g_loggedOnceMutex;
std::set<QString>& loggedOnceKeys() {
    static std::set<QString> keys;
    return keys;
}

}  // namespace

void logOnce(LogCategory category, const QString& key, const QString& message) {
    {
        std::lock_guard lock(g_loggedOnceMutex);
        if (!loggedOnceKeys().insert(key).second) {
            return;
        }
    }
    log(category, message);
}

void resetLoggedOnceForTesting() {
    std::lock_guard lock(g_loggedOnceMutex);
    loggedOnceKeys().clear();
}

bool withLockedLogFile(const QString& path, const std::function<void(int fd)>& body) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        return false;
    }
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    body(fd);
    ::flock(fd, LOCK_UN);
    ::close(fd);
    return true;
}

TextLogger& TextLogger::shared() {
    {
        std::lock_guard lock(g_sharedMutex);
        if (g_shared) {
            return *g_shared;
        }
    }
    // Created outside the lock: creation writes "loggingActive", and the defaults may log. Only the instance
    // that is published sets up (and trims) the file, and does so before anyone can queue a line on it.
    auto* created = new TextLogger();
    std::lock_guard lock(g_sharedMutex);
    if (g_shared) {
        delete created;
    } else {
        created->writeQueue_->async([created] { created->setUp(); });
        g_shared = created;
    }
    return *g_shared;
}

void TextLogger::resetSharedForTesting() {
    TextLogger* old = nullptr;
    {
        std::lock_guard lock(g_sharedMutex);
        old = std::exchange(g_shared, nullptr);
    }
    delete old;
}

TextLogger::TextLogger() : writeQueue_(std::make_unique<SerialQueue>("com.plumloft.log-writer")) {
    sharedDefaults().setBool(kLoggingActiveKey, true);
}

TextLogger::~TextLogger() {
    writeQueue_.reset();  // runs what is queued, then joins
}

void TextLogger::logOwn(LogCategory category, const QString& message) {
    // The logger's own notes skip TextLogger::shared(): set-up may run before the instance is published.
    printLine(message);
    write(taggedLine(category, message));
}

void TextLogger::write(const QString& line) {
    if (!sharedDefaults().boolForKey(kLoggingActiveKey)) {
        return;
    }
    const Date now = Clock::current().now();
    writeQueue_->async([this, line, now] { appendLine(line, now); });
}

bool TextLogger::flush(double limit) {
    if (writeQueue_->syncWithTimeout([] {}, limit)) {
        return true;
    }
    printLine(
        QStringLiteral("Log flush timed out after %1s; recent entries may be missing.").arg(text::doubleDescription(limit)));
    return false;
}

void TextLogger::runOnWriteQueueForTesting(std::function<void()> task) {
    writeQueue_->async(std::move(task));
}

std::optional<QString> TextLogger::fileURL() const {
    {
        std::lock_guard lock(publishedMutex_);
        if (publishedFileURL_) {
            return publishedFileURL_;
        }
    }
    // Set-up is the first task of the queue: a logger made a moment ago may not have found the file yet.
    writeQueue_->syncWithTimeout([] {}, 2.0);
    std::lock_guard lock(publishedMutex_);
    return publishedFileURL_;
}

std::optional<QByteArray> TextLogger::readAll(double flushLimit) {
    flush(flushLimit);
    const std::optional<QString> path = fileURL();
    if (!path) {
        return std::nullopt;
    }
    // No O_CREAT: a log that is not there is reported as absent, not read as an empty one.
    const int fd = ::open(QFile::encodeName(*path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    int locked = -1;
    do {
        locked = ::flock(fd, LOCK_SH | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    QFile file;
    std::optional<QByteArray> bytes;
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        bytes = file.readAll();
        file.close();
    }
    if (locked == 0) {
        ::flock(fd, LOCK_UN);
    }
    ::close(fd);
    return bytes;
}

QString TextLogger::timeStamp(Date date) const {
    const auto c = Calendar::current().components(date);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", c.year, c.month, c.day, c.hour, c.minute, c.second,
                  c.millisecond);
    return QString::fromLatin1(buffer);
}

void TextLogger::setUp() {
    if (!fileURL_) {
        const auto container = locations::groupContainer();
        if (!container) {
            printLine(QStringLiteral("Failed to obtain the container URL."));
            return;
        }
        fileURL_ = *container + QStringLiteral("/log.txt");
        std::lock_guard lock(publishedMutex_);
        publishedFileURL_ = fileURL_;
    }
    if (!QFileInfo::exists(*fileURL_)) {
        QFile file(*fileURL_);
        if (file.open(QIODevice::WriteOnly)) {
            file.close();
        }
    }
    trimIfNeeded();
}

void TextLogger::appendLine(const QString& line, Date date) {
    if (!fileURL_) {
        printLine(QStringLiteral("Log file is not set up."));
        return;
    }
    const QByteArray bytes = (timeStamp(date) + QLatin1Char(' ') + line + QLatin1Char('\n')).toUtf8();
    const bool locked = withLockedLogFile(*fileURL_, [&](int fd) {
        if (::lseek(fd, 0, SEEK_END) < 0) {
            printLine(QStringLiteral("Failed to write to log file: ") + QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        const char* data = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                printLine(QStringLiteral("Failed to write to log file: ") + QString::fromLocal8Bit(std::strerror(errno)));
                return;
            }
            data += written;
            left -= written;
        }
    });
    if (!locked) {
        printLine(QStringLiteral("Failed to coordinate write: ") + QString::fromLocal8Bit(std::strerror(errno)));
    }
}

void TextLogger::trimIfNeeded() {
    if (!fileURL_) {
        return;
    }
    const QFileInfo info(*fileURL_);
    if (!info.exists() || info.size() <= kMaxLogFileSize) {
        return;
    }
    const qint64 oldSize = info.size();
    QByteArray content;
    const bool read = withLockedLogFile(*fileURL_, [&](int) {
        QFile file(*fileURL_);
        if (file.open(QIODevice::ReadOnly)) {
            content = file.readAll();
        }
    });
    if (!read || content.isEmpty()) {
        logOwn(LogCategory::INFO, QStringLiteral("Failed to read log file for trimming"));
        return;
    }
    const QByteArray kept = keptTail(content);
    const QString stamp = timeStamp(Clock::current().now());
    const QByteArray header = QStringLiteral("=== LOG TRIMMED AT %1 ===\nPrevious size: %2 bytes\nCurrent size: %3 bytes\n")
                                  .arg(stamp)
                                  .arg(oldSize)
                                  .arg(kept.size())
                                  .toUtf8();
    const QByteArray footer = QStringLiteral("%1 {INFO} Log trimmed from %2 bytes to %3 bytes\n")
                                  .arg(stamp)
                                  .arg(oldSize)
                                  .arg(header.size() + kept.size())
                                  .toUtf8();
    QString error;
    withLockedLogFile(*fileURL_, [&](int) {
        if (!writeFileAtomically(*fileURL_, header + kept + footer, &error) && error.isEmpty()) {
            error = QStringLiteral("unknown error");
        }
    });
    if (!error.isEmpty()) {
        logOwn(LogCategory::INFO, QStringLiteral("Failed to write trimmed log file: ") + error);
    }
}

}  // namespace plumloft
