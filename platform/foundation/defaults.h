#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/foundation/date.h"
#include "platform/foundation/liveness.h"

Q_DECLARE_METATYPE(plumloft::Date)

namespace plumloft {

class SerialQueue;

// A typed key-value suite persisted as one human-readable JSON file under <config home>/PlumLoft/. Writes reach the
// file at once, atomically (a reader never sees half a file); `synchronize()` picks up what another process wrote.
// Writers of one suite, in any process, take turns through a lock on "<file>.flock" that the system drops when its
// holder dies, and every write of the file happens only with that lock held: the file is read afresh, this
// process's changes since its last write are applied key by key, and the result replaces the file. A key another
// writer changed meanwhile and this process did not is therefore kept, whichever of the two writes first.
//
// What the file holds is moved aside under a dated name and logged before anything can write over it when it cannot
// be read: not JSON, empty, far larger than any real suite (kMaxFileBytes), not a file (a folder, or a symbolic link
// that loops, points nowhere or to something that is not a file). A symbolic link to a file is followed and kept.
// Absent is distinct from false or 0. Safe to use from any thread.
//
// Reads never wait for the disk or another program: they are served from memory, under a lock that no disk work
// holds. A write whose turn another program holds is not waited for: it is kept, logged, and retried on a worker
// of the suite until the turn comes. `synchronize()` waits for its turn at most kSynchronizeWait seconds.
//
// A change made with `WriteTiming::soon` is in memory at once, for every reader of this process, and reaches the
// file kDeferredWriteDelay later on a worker of the suite, in one write with every change made meanwhile: for a
// value the user may change several times a second, whose whole write would otherwise cost each change a frame.
// It is written before that by any other write, by `synchronize()`, when the application quits and when the suite
// ends; a crash within the delay loses it. A write that fails is reported as any other, once it is tried. Without a
// main run loop it is written at once.
class Defaults {
public:
    // The suites hold settings, group lists and daily open counts of a few kilobytes to a few megabytes after
    // years of use; a file past this is not a suite the program wrote, and reading it would hold up the start.
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    static constexpr double kSynchronizeWait = 2.0;
    static constexpr double kDeferredWriteDelay = 1.0;
    enum class WriteTiming { now, soon };
    // The process-wide instance of a suite.
    static Defaults& suite(const QString& name);
    // The program's own standard suite (named by setStandardSuiteName; "com.quenbrook.plumloftapp" by default).
    static Defaults& standard();
    static void setStandardSuiteName(const QString& name);
    // Forgets every instance so the next use opens the files again (tests point XDG_* elsewhere first).
    static void resetAllForTesting();

    Defaults(const QString& suiteName, const QString& filePath);
    ~Defaults();
    Defaults(const Defaults&) = delete;
    Defaults& operator=(const Defaults&) = delete;

    const QString& suiteName() const { return suiteName_; }
    const QString& filePath() const { return filePath_; }

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant object(const QString& key) const;
    bool contains(const QString& key) const;
    // false / 0 when absent or not convertible.
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    std::optional<QString> stringForKey(const QString& key) const;
    std::optional<Date> dateForKey(const QString& key) const;
    std::optional<QByteArray> dataForKey(const QString& key) const;
    std::optional<QStringList> stringArrayForKey(const QString& key) const;
    std::optional<QVariantList> arrayForKey(const QString& key) const;
    std::optional<QVariantMap> dictionaryForKey(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInteger(const QString& key, qint64 value);
    void setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setDate(const QString& key, Date value);
    void setData(const QString& key, const QByteArray& value, WriteTiming timing = WriteTiming::now);
    void setStringArray(const QString& key, const QStringList& value);
    void setArray(const QString& key, const QVariantList& value);
    void setDictionary(const QString& key, const QVariantMap& value);
    // An invalid QVariant removes the key.
    void setObject(const QString& key, const QVariant& value, WriteTiming timing = WriteTiming::now);
    void remove(const QString& key);
    // Removes every key of the suite.
    void removeAll();
    // Makes `values` the suite's whole content, in one write.
    void replaceAll(const QVariantMap& values);

    // Drops every later write (the first one is logged) until `unsealWrites`: after the settings were erased,
    // nothing that still holds the old values in memory may write them back before the process ends.
    void sealWrites();
    void unsealWrites();
    bool writesSealed() const;

    QStringList allKeys() const;
    QVariantMap dictionaryRepresentation() const;
    // In-memory fallbacks returned while a key is absent; never written to the file.
    void registerDefaults(const QVariantMap& values);
    // Writes pending changes and reads what other processes wrote. False when the file could not be written
    // or read, or its turn did not come in time.
    bool synchronize();

    // Holds the file writes back until the last hold is released: changes still reach memory at once, where every
    // reader of this process sees them, and the file then once, with all of them. Start-up makes dozens of small
    // changes before its first window, each of which would otherwise cost a whole write and its disk flushes.
    // `synchronize()` and the end of the suite write regardless.
    void holdWrites();
    void releaseWrites();

private:
    // What this process changed since its last write, applied over whatever the file holds when it is written.
    struct Pending {
        // The whole content was replaced (erased) first.
        std::optional<QVariantMap> base;
        // Later changes by key; an invalid value removes its key.
        QVariantMap keys;

        bool empty() const { return !base && keys.isEmpty(); }
        void applyTo(QVariantMap& values) const;
        // `later` goes on top of these changes.
        void append(const Pending& later);
    };
    // The suite's file as read under the writers' lock.
    struct Stored {
        QVariantMap values;
        // Where a write goes: the suite's path, or the file a symbolic link there names.
        QString writePath;
        // Something is in the file's place that could be neither read nor moved aside: it is not written over.
        bool blocked = false;
    };

    // False while writes are sealed; the first refusal also gets a text to log once the lock is released.
    // Called with mutex_ held.
    bool mayWriteLocked(const QString& what, QString& refusal);
    static void logRefusal(const QString& refusal);
    // Applies `change` to the values in memory and to the pending changes, unless writes are sealed, then writes or
    // schedules the write.
    void change(const QString& what, const std::function<void(QVariantMap& values, Pending& pending)>& change,
                WriteTiming timing = WriteTiming::now);
    // The write of `soon` changes, after the delay on the main run loop, then on the writer worker.
    void scheduleDeferredWrite();
    void writeDeferred(double wait);
    // Whatever is pending gets its bounded turn when the application quits.
    void writeAtQuit();
    // Writes what is pending and reads what others wrote, once the writers' lock is free; waits for it at most
    // `wait` seconds. A write that did not get its turn is handed to the retry worker unless `retry` is false.
    // No lock held on entry.
    bool writeWithin(double wait, bool retry = true);
    // With diskMutex_ and the writers' lock held: reads the file, writes the pending changes over it, and makes
    // the values in memory what it holds now plus what is still pending.
    bool syncHoldingLock();
    // With diskMutex_ held. `keepAside` false only reads: a file that cannot be read is left for the next turn.
    Stored readStoredLocked(bool keepAside);
    bool takeWritersLockLocked();
    void retryUntilWritten();
    static void logPendingFailures();

    const QString suiteName_;
    const QString filePath_;
    // Guards what readers see and what is pending; never held across disk work.
    mutable std::mutex mutex_;
    QVariantMap values_;
    QVariantMap registered_;
    Pending pending_;
    bool writesSealed_ = false;
    bool sealedWriteLogged_ = false;
    int writeHolds_ = 0;
    bool heldChanges_ = false;
    // A `soon` change waits for its delayed write.
    bool deferredPending_ = false;
    // Guards the writers' lock, what was last read and the retry state; taken before mutex_ when both are.
    std::mutex diskMutex_;
    std::condition_variable closing_;
    bool closed_ = false;
    // "<file>.flock", held around every write of the suite by any process; -1 when it could not be opened.
    int writerLock_ = -1;
    // The file's bytes as this process last read or wrote them, and their values: unchanged bytes are not decoded
    // again, so values keep the types they were set with until another program writes.
    std::optional<QByteArray> lastBytes_;
    QVariantMap lastValues_;
    // The last write failed and was reported.
    bool writeFailureReported_ = false;
    bool retryRunning_ = false;
    std::unique_ptr<SerialQueue> retryQueue_;
    std::unique_ptr<SerialQueue> writerQueue_;
    QMetaObject::Connection quitConnection_;
    // Delayed writes run only while the suite exists.
    LivenessToken liveness_;
};

// The suite of the application group, "group.PlumLoft.macos", used by every subsystem.
Defaults& sharedDefaults();

}  // namespace plumloft
