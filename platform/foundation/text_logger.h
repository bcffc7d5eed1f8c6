#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/date.h"

namespace plumloft {

class SerialQueue;

// The sixteen categories of the diagnostic log; the code is the position, the tag four characters wide.
enum class LogCategory : uint8_t {
    SETT = 0,
    GRPS = 1,
    GSET = 2,
    TABS = 3,
    FOCS = 4,
    EVEN = 5,
    NOTI = 6,
    TEST = 7,
    APP = 8,
    GLOB = 9,
    STOR = 10,
    NET = 11,
    DBUG = 12,
    KIVO = 13,
    INFO = 14,
    MORE = 15,
};

// "SETT", ..., " APP", " NET", ...
const char* logTag(LogCategory category);

// "{TAG} message", the text handed to the logger.
QString taggedLine(LogCategory category, const QString& message);

// Prints `message` to standard output and appends "{TAG} message" to the diagnostic log. Returns at once;
// callable from any thread.
void log(LogCategory category, const QString& message);

// Logs `message` the first time this process meets `key`; later calls with the same key log nothing. For what
// a hot path or every new instance would otherwise repeat. Callable from any thread.
void logOnce(LogCategory category, const QString& key, const QString& message);
// Forgets every key met so far, so that each test sees its own first time.
void resetLoggedOnceForTesting();

// The one writer of "log.txt" in the application group's container. Appends run in call order on the serial
// queue "com.plumloft.log-writer", each under an exclusive advisory lock on the file (readers such as the bug
// report take the same lock), and each line carries the time of the call, taken on the calling thread. At
// creation the file is trimmed once when it is larger than 5 MiB; it may grow past that while the program
// runs. Lines are written only while the shared key "loggingActive" is true.
class TextLogger {
public:
    static constexpr qint64 kMaxLogFileSize = 5242880;
    static constexpr qint64 kTargetLogFileSize = 4194304;

    static TextLogger& shared();
    // Drains and destroys the shared logger so that the next use creates it again (tests point XDG_* elsewhere
    // first).
    static void resetSharedForTesting();

    ~TextLogger();
    TextLogger(const TextLogger&) = delete;
    TextLogger& operator=(const TextLogger&) = delete;

    void write(const QString& line);
    // Waits at most `limit` seconds for every queued line to reach the file; prints a notice on time-out.
    // Returns whether the queue drained in time.
    bool flush(double limit);
    // Absent until set-up has found the container (waited for at most two seconds). Any thread; never waits
    // for the lines queued.
    std::optional<QString> fileURL() const;
    // The log's bytes once the lines queued so far are written, waiting at most `flushLimit` seconds for them and
    // not at all for a lock on the file that another reader or program holds: the file is then read as it
    // stands, where a line being appended may be cut short. None when there is no log file. Any thread.
    std::optional<QByteArray> readAll(double flushLimit);

    // Queues `task` on the write queue, behind every line queued so far.
    void runOnWriteQueueForTesting(std::function<void()> task);

private:
    TextLogger();
    void setUp();
    void appendLine(const QString& line, Date date);
    void trimIfNeeded();
    QString timeStamp(Date date) const;
    void logOwn(LogCategory category, const QString& message);

    std::unique_ptr<SerialQueue> writeQueue_;
    std::optional<QString> fileURL_;  // confined to the write queue after construction
    // fileURL_ once set-up has found it, for readers on other threads.
    mutable std::mutex publishedMutex_;
    std::optional<QString> publishedFileURL_;
};

// Appends nothing; runs `body` with the log file locked against the logger's appends (for readers).
bool withLockedLogFile(const QString& path, const std::function<void(int fd)>& body);

}  // namespace plumloft
