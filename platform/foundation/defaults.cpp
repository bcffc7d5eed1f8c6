#include "platform/foundation/defaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/defaults_file.h"
#include "platform/foundation/keep_aside.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/serial_queue.h"
#include "platform/foundation/set_aside_files.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

// Dates and data have no JSON type of their own; they are tagged objects.
const QString kDateTag = QStringLiteral("$date");
const QString kDataTag = QStringLiteral("$data");

std::mutex g_failuresMutex;
std::vector<QString> g_pendingFailures;

QJsonValue toJson(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return QJsonValue(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return QJsonObject{{kDataTag, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QStringList: {
        QJsonArray array;
        for (const QString& item : value.toStringList()) {
            array.append(item);
        }
        return array;
    }
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const QVariant& item : value.toList()) {
            array.append(toJson(item));
        }
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            object.insert(it.key(), toJson(it.value()));
        }
        return object;
    }
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Date>()) {
        return QJsonObject{{kDateTag, value.value<Date>().timeIntervalSince1970()}};
    }
    if (value.canConvert<QString>()) {
        return value.toString();
    }
    return QJsonValue();
}

QVariant fromJson(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const QVariant number = value.toVariant();
        if (number.typeId() == QMetaType::LongLong || number.typeId() == QMetaType::Int) {
            return QVariant::fromValue<qint64>(number.toLongLong());
        }
        return value.toDouble();
    }
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array: {
        QVariantList list;
        for (const QJsonValue& item : value.toArray()) {
            list.append(fromJson(item));
        }
        return list;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        if (object.size() == 1 && object.contains(kDateTag) && object.value(kDateTag).isDouble()) {
            return QVariant::fromValue(Date::fromSecondsSince1970(object.value(kDateTag).toDouble()));
        }
        if (object.size() == 1 && object.contains(kDataTag) && object.value(kDataTag).isString()) {
            // Lenient decoding would skip what is not base64 and make other bytes of the rest: text that is not
            // base64 stays the object it is, so that it is read as no data and written back unchanged.
            auto data = QByteArray::fromBase64Encoding(object.value(kDataTag).toString().toLatin1(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
            if (data) {
                return *data;
            }
        }
        QVariantMap map;
        for (auto it = object.begin(); it != object.end(); ++it) {
            map.insert(it.key(), fromJson(it.value()));
        }
        return map;
    }
    default:
        return QVariant();
    }
}

// Moves a suite's file that cannot be read out of the way, says so (once the suite's lock is released) and records
// it for the user. The new path, or empty when it could not be moved.
QString keepUnreadableFileAside(const QString& path, const QString& reason) {
    const QString kept = path.isEmpty() ? QString() : keepFileAside(path);
    const QString message =
        kept.isEmpty() ? QStringLiteral("Defaults file %1 is unreadable (%2) and could not be kept aside").arg(path, reason)
                       : QStringLiteral("Defaults file %1 is unreadable (%2); kept as %3").arg(path, reason, kept);
    std::fprintf(stderr, "%s\n", message.toUtf8().constData());
    if (!kept.isEmpty()) {
        SetAsideFiles::shared().add(
            {QStringLiteral("The settings file ") + QFileInfo(path).completeBaseName(), kept, QString(), reason});
    }
    std::lock_guard lock(g_failuresMutex);
    g_pendingFailures.push_back(message);
    return kept;
}

QByteArray encodeDefaultsFile(const QVariantMap& values) {
    QJsonObject object;
    for (auto it = values.begin(); it != values.end(); ++it) {
        object.insert(it.key(), toJson(it.value()));
    }
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// How often a writer looks again whether another program has let go of a suite's lock.
constexpr auto kLockPoll = std::chrono::milliseconds(20);

struct Registry {
    std::mutex mutex;
    std::map<QString, std::unique_ptr<Defaults>> suites;
    QString standardName = QStringLiteral("com.quenbrook.plumloftapp");
};

Registry& registry() {
    static Registry* instance = new Registry();  // never destroyed: loggers may use it at exit
    return *instance;
}

}  // namespace

std::optional<QVariantMap> decodeDefaultsFile(const QByteArray& bytes, QString* error) {
    // Every write leaves at least "{}": an empty file is what a crash or a full disk left of one.
    if (bytes.trimmed().isEmpty()) {
        if (error) {
            *error = QStringLiteral("empty file");
        }
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        if (error) {
            *error =
                parseError.error != QJsonParseError::NoError ? parseError.errorString() : QStringLiteral("not a JSON object");
        }
        return std::nullopt;
    }
    QVariantMap values;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        values.insert(it.key(), fromJson(it.value()));
    }
    return values;
}

Defaults& Defaults::suite(const QString& name) {
    Registry& r = registry();
    Defaults* result = nullptr;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.suites.find(name);
        if (it == r.suites.end()) {
            const QString path = locations::defaultsDirectory() + QLatin1Char('/') + name + QStringLiteral(".json");
            it = r.suites.emplace(name, std::make_unique<Defaults>(name, path)).first;
        }
        result = it->second.get();
    }
    logPendingFailures();
    return *result;
}

Defaults& Defaults::standard() {
    QString name;
    {
        std::lock_guard lock(registry().mutex);
        name = registry().standardName;
    }
    return suite(name);
}

void Defaults::setStandardSuiteName(const QString& name) {
    std::lock_guard lock(registry().mutex);
    registry().standardName = name;
}

void Defaults::resetAllForTesting() {
    std::map<QString, std::unique_ptr<Defaults>> old;
    {
        std::lock_guard lock(registry().mutex);
        old.swap(registry().suites);
    }
}

Defaults::Defaults(const QString& suiteName, const QString& filePath) : suiteName_(suiteName), filePath_(filePath) {
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    std::lock_guard disk(diskMutex_);
    takeWritersLockLocked();
    // Read under the lock when it is free, so that a file that cannot be read is moved aside and said at once;
    // else only read, and the next turn moves it.
    if (writerLock_ >= 0 && ::flock(writerLock_, LOCK_EX | LOCK_NB) == 0) {
        syncHoldingLock();
        ::flock(writerLock_, LOCK_UN);
    } else {
        const Stored stored = readStoredLocked(false);
        std::lock_guard lock(mutex_);
        values_ = stored.values;
    }
}

Defaults::~Defaults() {
    liveness_.invalidate();
    QObject::disconnect(quitConnection_);
    {
        std::lock_guard disk(diskMutex_);
        closed_ = true;
    }
    closing_.notify_all();
    retryQueue_.reset();
    writerQueue_.reset();
    bool pending = false;
    {
        std::lock_guard lock(mutex_);
        pending = !pending_.empty();
    }
    // The last chance to write, after waiting its time; never without its turn, which would write over the
    // other program's. What it meets is logged at the next use of a suite: the log may be ending too.
    if (pending) {
        writeWithin(kSynchronizeWait, false);
    }
    if (writerLock_ >= 0) {
        ::close(writerLock_);
    }
}

void Defaults::logPendingFailures() {
    // Logging may create the logger, which writes a key of its own: failures met on the way wait for the next turn
    // instead of logging from within the log.
    thread_local bool logging = false;
    if (logging) {
        return;
    }
    logging = true;
    std::vector<QString> failures;
    {
        std::lock_guard lock(g_failuresMutex);
        failures.swap(g_pendingFailures);
    }
    for (const QString& message : failures) {
        log(LogCategory::STOR, message);
    }
    logging = false;
}

QVariant Defaults::object(const QString& key) const {
    std::lock_guard lock(mutex_);
    const auto stored = values_.constFind(key);
    return stored != values_.constEnd() ? *stored : registered_.value(key);
}

bool Defaults::contains(const QString& key) const {
    return object(key).isValid();
}

bool Defaults::boolForKey(const QString& key) const {
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toDouble() != 0;
    case QMetaType::QString: {
        const QString text = value.toString().toLower();
        return text == QLatin1String("yes") || text == QLatin1String("true") || text.toLongLong() != 0;
    }
    default:
        return false;
    }
}

namespace {
// A number from the file may be any size, or not a number at all: converting such a double is undefined.
qint64 integerFromDouble(double d) {
    return std::isfinite(d) ? static_cast<qint64>(std::clamp(d, -9.2e18, 9.2e18)) : 0;
}
}  // namespace

qint64 Defaults::integerForKey(const QString& key) const {
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        return integerFromDouble(value.toDouble());
    case QMetaType::QString:
        return integerFromDouble(value.toString().toDouble());
    default:
        return 0;
    }
}

double Defaults::doubleForKey(const QString& key) const {
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
        return value.toDouble();
    default:
        return 0;
    }
}

std::optional<QString> Defaults::stringForKey(const QString& key) const {
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return QString::number(value.toDouble());
    default:
        return std::nullopt;
    }
}

std::optional<Date> Defaults::dateForKey(const QString& key) const {
    const QVariant value = object(key);
    if (value.metaType() == QMetaType::fromType<Date>()) {
        return value.value<Date>();
    }
    return std::nullopt;
}

std::optional<QByteArray> Defaults::dataForKey(const QString& key) const {
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::QByteArray) {
        return value.toByteArray();
    }
    return std::nullopt;
}

std::optional<QStringList> Defaults::stringArrayForKey(const QString& key) const {
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::QStringList) {
        return value.toStringList();
    }
    if (value.typeId() != QMetaType::QVariantList) {
        return std::nullopt;
    }
    QStringList strings;
    for (const QVariant& item : value.toList()) {
        if (item.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        strings.append(item.toString());
    }
    return strings;
}

std::optional<QVariantList> Defaults::arrayForKey(const QString& key) const {
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        return value.toList();
    }
    return std::nullopt;
}

std::optional<QVariantMap> Defaults::dictionaryForKey(const QString& key) const {
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::QVariantMap) {
        return value.toMap();
    }
    return std::nullopt;
}

void Defaults::setBool(const QString& key, bool value) {
    setObject(key, value);
}
void Defaults::setInteger(const QString& key, qint64 value) {
    setObject(key, QVariant::fromValue<qint64>(value));
}
void Defaults::setDouble(const QString& key, double value) {
    setObject(key, value);
}
void Defaults::setString(const QString& key, const QString& value) {
    setObject(key, value);
}
void Defaults::setDate(const QString& key, Date value) {
    setObject(key, QVariant::fromValue(value));
}
void Defaults::setData(const QString& key, const QByteArray& value, WriteTiming timing) {
    setObject(key, value, timing);
}
void Defaults::setStringArray(const QString& key, const QStringList& value) {
    setObject(key, value);
}
void Defaults::setArray(const QString& key, const QVariantList& value) {
    setObject(key, value);
}
void Defaults::setDictionary(const QString& key, const QVariantMap& value) {
    setObject(key, value);
}

void Defaults::setObject(const QString& key, const QVariant& value, WriteTiming timing) {
    change(
        key,
        [&](QVariantMap& values, Pending& pending) {
            if (value.isValid()) {
                values.insert(key, value);
            } else {
                values.remove(key);
            }
            pending.keys.insert(key, value);
        },
        timing);
}

void Defaults::Pending::applyTo(QVariantMap& values) const {
    if (base) {
        values = *base;
    }
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (it.value().isValid()) {
            values.insert(it.key(), it.value());
        } else {
            values.remove(it.key());
        }
    }
}

void Defaults::Pending::append(const Pending& later) {
    if (later.base) {
        base = later.base;
        keys.clear();
    }
    for (auto it = later.keys.begin(); it != later.keys.end(); ++it) {
        keys.insert(it.key(), it.value());
    }
}

void Defaults::change(const QString& what, const std::function<void(QVariantMap& values, Pending& pending)>& apply,
                      WriteTiming timing) {
    QString refusal;
    bool write = false;
    bool schedule = false;
    {
        std::lock_guard lock(mutex_);
        if (mayWriteLocked(what, refusal)) {
            apply(values_, pending_);
            const bool held = writeHolds_ > 0;
            heldChanges_ = heldChanges_ || held;
            write = !held && timing == WriteTiming::now;
            if (!held && timing == WriteTiming::soon) {
                // One write for every change until it is done.
                schedule = !deferredPending_;
                deferredPending_ = true;
            }
        }
    }
    if (!refusal.isEmpty() || write || schedule) {
        // Whatever is pending when the application quits gets its turn then.
        if (auto* application = QCoreApplication::instance()) {
            std::lock_guard disk(diskMutex_);
            if (!quitConnection_ && !closed_) {
                quitConnection_ = QObject::connect(application, &QCoreApplication::aboutToQuit, [this] { writeAtQuit(); });
            }
        }
    }
    if (write) {
        writeWithin(0);
    }
    if (schedule) {
        scheduleDeferredWrite();
    }
    logRefusal(refusal);
    logPendingFailures();
}

void Defaults::scheduleDeferredWrite() {
    if (!RunLoop::hasMain()) {
        writeWithin(0);
        return;
    }
    RunLoop::main().postAfter(kDeferredWriteDelay, liveness_.guard([this] {
        std::lock_guard disk(diskMutex_);
        {
            std::lock_guard lock(mutex_);
            if (closed_ || !deferredPending_) {
                return;
            }
        }
        if (!writerQueue_) {
            writerQueue_ = std::make_unique<SerialQueue>("com.plumloft.defaults-writer");
        }
        writerQueue_->async([this] { writeDeferred(0); });
    }));
}

void Defaults::writeDeferred(double wait) {
    {
        std::lock_guard lock(mutex_);
        if (!deferredPending_) {
            return;  // another write took it along
        }
    }
    writeWithin(wait);
    logPendingFailures();
}

void Defaults::writeAtQuit() {
    bool pending = false;
    {
        std::lock_guard lock(mutex_);
        pending = !pending_.empty();
    }
    if (pending) {
        // Nothing retries after the quit.
        writeWithin(kSynchronizeWait, false);
        logPendingFailures();
    }
}

void Defaults::remove(const QString& key) {
    setObject(key, QVariant());
}

void Defaults::removeAll() {
    replaceAll({});
}

void Defaults::replaceAll(const QVariantMap& values) {
    change(QStringLiteral("every key"), [&](QVariantMap& memory, Pending& pending) {
        memory = values;
        pending.base = values;
        pending.keys.clear();
    });
}

void Defaults::sealWrites() {
    std::lock_guard lock(mutex_);
    writesSealed_ = true;
    sealedWriteLogged_ = false;
}

void Defaults::unsealWrites() {
    std::lock_guard lock(mutex_);
    writesSealed_ = false;
}

bool Defaults::writesSealed() const {
    std::lock_guard lock(mutex_);
    return writesSealed_;
}

bool Defaults::mayWriteLocked(const QString& what, QString& refusal) {
    if (!writesSealed_) {
        return true;
    }
    if (!sealedWriteLogged_) {
        sealedWriteLogged_ = true;
        refusal = QStringLiteral("Not writing %1 of %2: its settings were erased").arg(what, suiteName_);
    }
    return false;
}

void Defaults::logRefusal(const QString& refusal) {
    if (!refusal.isEmpty()) {
        log(LogCategory::STOR, refusal);
    }
}

QStringList Defaults::allKeys() const {
    std::lock_guard lock(mutex_);
    return values_.keys();
}

QVariantMap Defaults::dictionaryRepresentation() const {
    std::lock_guard lock(mutex_);
    QVariantMap map = registered_;
    for (auto it = values_.constBegin(); it != values_.constEnd(); ++it) {
        map.insert(it.key(), it.value());
    }
    return map;
}

void Defaults::registerDefaults(const QVariantMap& values) {
    std::lock_guard lock(mutex_);
    for (auto it = values.begin(); it != values.end(); ++it) {
        registered_.insert(it.key(), it.value());
    }
}

void Defaults::holdWrites() {
    std::lock_guard lock(mutex_);
    ++writeHolds_;
}

void Defaults::releaseWrites() {
    bool write = false;
    {
        std::lock_guard lock(mutex_);
        if (writeHolds_ > 0 && --writeHolds_ == 0) {
            write = std::exchange(heldChanges_, false);
        }
    }
    if (write) {
        writeWithin(0);
        logPendingFailures();
    }
}

bool Defaults::synchronize() {
    const bool ok = writeWithin(kSynchronizeWait);
    logPendingFailures();
    return ok;
}

bool Defaults::takeWritersLockLocked() {
    if (writerLock_ < 0) {
        // Not followed: a link there would make the lock a file somewhere else, or none at all.
        writerLock_ = ::open(QFile::encodeName(filePath_ + QStringLiteral(".flock")).constData(),
                             O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    }
    return writerLock_ >= 0;
}

bool Defaults::writeWithin(double wait, bool retry) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait);
    std::unique_lock disk(diskMutex_);
    if (!takeWritersLockLocked()) {
        // Without the lock file there are no turns to take, and the folder is most likely not writable either:
        // the write is tried, and its failure reported as any other.
        return syncHoldingLock();
    }
    for (;;) {
        if (::flock(writerLock_, LOCK_EX | LOCK_NB) == 0) {
            const bool ok = syncHoldingLock();
            ::flock(writerLock_, LOCK_UN);
            return ok;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            break;
        }
        // The lock is let go meanwhile: other writers of this process queue up their changes, readers never wait.
        closing_.wait_for(disk, kLockPoll);
    }
    QStringList unwritten;
    {
        std::lock_guard lock(mutex_);
        if (pending_.empty()) {
            return false;  // only a read was due: the next turn reads
        }
        unwritten = pending_.keys.keys();
        if (pending_.base) {
            unwritten.prepend(QStringLiteral("every key"));
        }
    }
    std::lock_guard failuresLock(g_failuresMutex);
    if (!retry) {
        const QString message = QStringLiteral(
                                    "Defaults suite %1 not written: another program held %2.flock to the end; "
                                    "lost: %3")
                                    .arg(suiteName_, filePath_, unwritten.join(QStringLiteral(", ")));
        std::fprintf(stderr, "%s\n", qPrintable(message));
        g_pendingFailures.push_back(message);
    } else if (!retryRunning_ && !closed_) {
        retryRunning_ = true;
        if (!retryQueue_) {
            retryQueue_ = std::make_unique<SerialQueue>("com.plumloft.defaults-retry");
        }
        retryQueue_->async([this] { retryUntilWritten(); });
        g_pendingFailures.push_back(QStringLiteral("Defaults suite %1 not written yet: another program holds %2.flock; "
                                                   "the write is kept and retried until its turn comes")
                                        .arg(suiteName_, filePath_));
    }
    return false;
}

void Defaults::retryUntilWritten() {
    const auto started = std::chrono::steady_clock::now();
    {
        std::unique_lock disk(diskMutex_);
        for (;;) {
            if (closed_) {
                retryRunning_ = false;
                return;  // the destructor makes the last attempt
            }
            if (::flock(writerLock_, LOCK_EX | LOCK_NB) == 0) {
                syncHoldingLock();
                ::flock(writerLock_, LOCK_UN);
                break;
            }
            closing_.wait_for(disk, kLockPoll);
        }
        retryRunning_ = false;
    }
    {
        std::lock_guard failuresLock(g_failuresMutex);
        g_pendingFailures.push_back(
            QStringLiteral("Defaults suite %1 written after waiting %2 s for its turn")
                .arg(suiteName_)
                .arg(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 0, 'f', 1));
    }
    logPendingFailures();
}

Defaults::Stored Defaults::readStoredLocked(bool keepAside) {
    Stored stored;
    stored.writePath = filePath_;
    // What cannot be read starts the suite afresh once it is out of the way; what cannot be moved either stays
    // where it is, unwritten.
    const auto unreadable = [&](const QString& reason) {
        lastBytes_.reset();
        lastValues_.clear();
        if (keepAside && keepUnreadableFileAside(filePath_, reason).isEmpty()) {
            stored.blocked = true;
        }
        return stored;
    };
    const QByteArray native = QFile::encodeName(filePath_);
    struct stat entry {};
    if (::lstat(native.constData(), &entry) != 0) {
        if (errno != ENOENT) {
            stored.blocked = true;  // the folder cannot be searched: neither read nor written
        }
        lastBytes_.reset();
        lastValues_.clear();
        return stored;
    }
    struct stat target = entry;
    if (S_ISLNK(entry.st_mode)) {
        // A write through a link that names nothing would make a file wherever it points.
        if (::stat(native.constData(), &target) != 0) {
            const int error = errno;
            return unreadable(
                error == ELOOP
                    ? QStringLiteral("a symbolic link that loops")
                    : QStringLiteral("a symbolic link to %1: %2").arg(QFile::symLinkTarget(filePath_), systemError(error)));
        }
        if (!S_ISREG(target.st_mode)) {
            return unreadable(QStringLiteral("a symbolic link to what is not a file: %1").arg(QFile::symLinkTarget(filePath_)));
        }
        stored.writePath = QFileInfo(filePath_).canonicalFilePath();
    } else if (!S_ISREG(entry.st_mode)) {
        return unreadable(S_ISDIR(entry.st_mode) ? QStringLiteral("a folder, not a file") : QStringLiteral("not a file"));
    }
    // Checked before a byte is read: parsing a file of hundreds of megabytes would hold up everything that waits
    // for the settings, the browsers' connection included.
    if (target.st_size > kMaxFileBytes) {
        return unreadable(QStringLiteral("%1 bytes, more than the %2 MiB a settings file can hold")
                              .arg(qint64(target.st_size))
                              .arg(kMaxFileBytes / (1024 * 1024)));
    }
    QFile file(stored.writePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return unreadable(file.errorString());
    }
    const QByteArray bytes = file.readAll();
    if (lastBytes_ && bytes == *lastBytes_) {
        stored.values = lastValues_;
        return stored;
    }
    QString reason;
    auto values = decodeDefaultsFile(bytes, &reason);
    if (!values) {
        return unreadable(reason);
    }
    stored.values = std::move(*values);
    lastBytes_ = bytes;
    lastValues_ = stored.values;
    return stored;
}

bool Defaults::syncHoldingLock() {
    Pending batch;
    {
        std::lock_guard lock(mutex_);
        batch = std::exchange(pending_, Pending{});
        deferredPending_ = false;
    }
    // Read afresh under the lock: whatever another writer stored since this process last looked is the base that
    // this process's changes go on, key by key.
    const Stored stored = readStoredLocked(true);
    QVariantMap merged = stored.values;
    bool written = true;
    if (!batch.empty()) {
        batch.applyTo(merged);
        written = false;
        if (!stored.blocked) {
            const QByteArray bytes = encodeDefaultsFile(merged);
            written = writeFileAtomically(stored.writePath, bytes);
            if (written) {
                lastBytes_ = bytes;
                lastValues_ = merged;
            }
        }
    }
    {
        std::lock_guard lock(mutex_);
        if (!written) {
            // Kept for the next turn, under what was changed meanwhile.
            batch.append(pending_);
            pending_ = std::move(batch);
        }
        QVariantMap values = written ? std::move(merged) : stored.values;
        pending_.applyTo(values);
        values_.swap(values);
    }
    const bool ok = written && !stored.blocked;
    // Reported once for each run of failed writes: a suite that cannot be written fails at every change.
    if (!ok && !writeFailureReported_) {
        const QString message = QString::fromLatin1(stored.blocked ? "Defaults suite %1 could not be read from %2"
                                                                   : "Defaults suite %1 could not be written to %2")
                                    .arg(suiteName_, filePath_);
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::lock_guard failuresLock(g_failuresMutex);
        g_pendingFailures.push_back(message);
    }
    writeFailureReported_ = !ok;
    return ok;
}

Defaults& sharedDefaults() {
    return Defaults::suite(QString::fromLatin1(locations::kAppGroupId));
}

}  // namespace plumloft
