#include "platform/foundation/defaults.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <chrono>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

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
            return QByteArray::fromBase64(object.value(kDataTag).toString().toLatin1());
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

bool readJson(QIODevice& device, QSettings::SettingsMap& map) {
    QString reason;
    // Checked before a byte is read: parsing a file of hundreds of megabytes would hold up everything that waits
    // for the settings, the browsers' connection included.
    if (device.size() > Defaults::kMaxFileBytes) {
        reason = QStringLiteral("%1 bytes, more than the %2 MiB a settings file can hold")
                     .arg(device.size())
                     .arg(Defaults::kMaxFileBytes / (1024 * 1024));
    } else if (auto values = decodeDefaultsFile(device.readAll(), &reason)) {
        map = std::move(*values);
        return true;
    }
    // QSettings would replace an unreadable file at its next write: move it aside first, so that QSettings
    // neither reads it again at every sync nor writes over it; the suite then starts empty.
    auto* file = qobject_cast<QFile*>(&device);
    keepUnreadableFileAside(file ? file->fileName() : QString(), reason);
    return false;
}

bool writeJson(QIODevice& device, const QSettings::SettingsMap& map) {
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it) {
        object.insert(it.key(), toJson(it.value()));
    }
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    return device.write(bytes) == bytes.size();
}

QSettings::Format jsonFormat() {
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

std::unique_ptr<QSettings> openSettings(const QString& filePath) {
    auto settings = std::make_unique<QSettings>(filePath, jsonFormat());
    settings->setFallbacksEnabled(false);
    return settings;
}

QVariantMap currentValues(QSettings& settings) {
    QVariantMap values;
    for (const QString& key : settings.allKeys()) {
        values.insert(key, settings.value(key));
    }
    return values;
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
    if (bytes.trimmed().isEmpty()) {
        return QVariantMap();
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
    writerLock_ = ::open(QFile::encodeName(filePath + QStringLiteral(".flock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    settings_ = openSettings(filePath);
    values_ = currentValues(*settings_);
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
    // The last chance to write: after waiting its time, it is written even without its turn (atomically, so no
    // reader sees half a file) rather than lost.
    if (!writeWithin(kSynchronizeWait)) {
        std::lock_guard disk(diskMutex_);
        if (settings_->isWritable()) {
            settings_->sync();
        }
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
        [&](QVariantMap& values, QSettings& settings) {
            if (value.isValid()) {
                values.insert(key, value);
                settings.setValue(key, value);
            } else {
                values.remove(key);
                settings.remove(key);
            }
        },
        timing);
}

void Defaults::change(const QString& what, const std::function<void(QVariantMap& values, QSettings& settings)>& apply,
                      WriteTiming timing) {
    QString refusal;
    bool write = false;
    bool schedule = false;
    {
        std::lock_guard disk(diskMutex_);
        std::lock_guard lock(mutex_);
        if (mayWriteLocked(what, refusal)) {
            apply(values_, *settings_);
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
    if (auto* application = QCoreApplication::instance()) {
        std::lock_guard disk(diskMutex_);
        if (!quitConnection_) {
            // The suites live on after the event loop: the quit is the last moment a pending change is sure to be written.
            quitConnection_ =
                QObject::connect(application, &QCoreApplication::aboutToQuit, [this] { writeDeferred(kSynchronizeWait); });
        }
    }
    RunLoop::main().postAfter(kDeferredWriteDelay, liveness_.guard([this] {
        std::lock_guard disk(diskMutex_);
        if (closed_ || !deferredPending_) {
            return;
        }
        if (!writerQueue_) {
            writerQueue_ = std::make_unique<SerialQueue>("com.plumloft.defaults-writer");
        }
        writerQueue_->async([this] { writeDeferred(0); });
    }));
}

void Defaults::writeDeferred(double wait) {
    {
        std::lock_guard disk(diskMutex_);
        if (!deferredPending_) {
            return;  // another write took it along
        }
    }
    writeWithin(wait);
    logPendingFailures();
}

void Defaults::remove(const QString& key) {
    setObject(key, QVariant());
}

void Defaults::removeAll() {
    replaceAll({});
}

void Defaults::replaceAll(const QVariantMap& values) {
    change(QStringLiteral("every key"), [&](QVariantMap& memory, QSettings& settings) {
        memory = values;
        settings.clear();
        for (auto it = values.begin(); it != values.end(); ++it) {
            settings.setValue(it.key(), it.value());
        }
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

bool Defaults::writeWithin(double wait) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wait);
    std::unique_lock disk(diskMutex_);
    for (;;) {
        if (writerLock_ < 0) {
            return syncHoldingLock();  // no lock file to take turns through: write as QSettings alone would
        }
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
    if (!retryRunning_ && !closed_) {
        retryRunning_ = true;
        if (!retryQueue_) {
            retryQueue_ = std::make_unique<SerialQueue>("com.plumloft.defaults-retry");
        }
        retryQueue_->async([this] { retryUntilWritten(); });
        std::lock_guard failuresLock(g_failuresMutex);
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

bool Defaults::syncHoldingLock() {
    // QSettings guards its writes with a lock file that a writer killed at the wrong moment leaves behind empty,
    // and every later writer then waits half a minute for it to go stale. Our writers also hold the flock, which
    // the system releases with its holder: a lock file found while holding it belongs to no live writer.
    if (writerLock_ >= 0) {
        QFile::remove(QFileInfo(filePath_).absoluteFilePath() + QStringLiteral(".lock"));
    }
    deferredPending_ = false;
    settings_->sync();
    auto status = settings_->status();
    bool readFailed = false;
    if (status == QSettings::AccessError) {
        // A file that cannot even be opened (another user's, a folder in its place) is neither read nor written
        // by QSettings: it is kept aside as an unparseable one is, and the suite starts afresh.
        QFile probe(filePath_);
        if (QFileInfo(filePath_).exists() && !probe.open(QIODevice::ReadOnly)) {
            readFailed = keepUnreadableFileAside(filePath_, probe.errorString()).isEmpty();
            status = readFailed ? status : QSettings::FormatError;
        }
    }
    if (status == QSettings::FormatError) {
        // QSettings keeps its first error for good, which would hide every later one. The unreadable file has been
        // kept aside and reported; a fresh QSettings with the same values reports what the next write meets.
        std::unique_ptr<QSettings> fresh = openSettings(filePath_);
        for (const QString& key : settings_->allKeys()) {
            fresh->setValue(key, settings_->value(key));
        }
        settings_ = std::move(fresh);
        settings_->sync();
        status = settings_->status();
    }
    {
        // What another program wrote is seen from here on; changes of this process are all in `settings_` already.
        QVariantMap values = currentValues(*settings_);
        std::lock_guard lock(mutex_);
        values_.swap(values);
    }
    // Reported once for each run of failed writes: a suite that cannot be written fails at every change.
    if (status != QSettings::NoError && !writeFailureReported_) {
        const QString message = QString::fromLatin1(readFailed ? "Defaults suite %1 could not be read from %2"
                                                               : "Defaults suite %1 could not be written to %2")
                                    .arg(suiteName_, filePath_);
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::lock_guard failuresLock(g_failuresMutex);
        g_pendingFailures.push_back(message);
    }
    writeFailureReported_ = status != QSettings::NoError;
    return status == QSettings::NoError;
}

Defaults& sharedDefaults() {
    return Defaults::suite(QString::fromLatin1(locations::kAppGroupId));
}

}  // namespace plumloft
