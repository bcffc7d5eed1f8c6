#include "shared-core/versioned_persistence.h"

#include <QDir>
#include <QJsonDocument>
#include <QStringDecoder>
#include <cmath>
#include <limits>

#include "platform/foundation/defaults.h"
#include "platform/foundation/json.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/text.h"

namespace plumloft {
namespace {

const QString kVersionEntrySuffix = QStringLiteral("#ver");
const QString kVersionFileSuffix = QStringLiteral(".ver");
constexpr quint64 kMaxVersion = std::numeric_limits<quint64>::max();
constexpr qint64 kMaxStoredVersion = std::numeric_limits<qint64>::max();

// Decimal digits with at most one leading plus sign, within 64 unsigned bits.
quint64 parseVersionText(const QString& text) {
    QStringView digits(text);
    if (digits.startsWith(u'+')) {
        digits = digits.mid(1);
    }
    if (digits.isEmpty()) {
        return 0;
    }
    quint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') {
            return 0;
        }
        const quint64 digit = c.unicode() - u'0';
        if (value > (kMaxVersion - digit) / 10) {
            return 0;
        }
        value = value * 10 + digit;
    }
    return value;
}

}  // namespace

std::optional<qint64> JsonCoding<qint64>::decode(const QJsonValue& json) {
    return json::toInt64(json);
}

VersionedPersistence::Encoder VersionedPersistence::jsonEncoder(OrderedJson::WriteOptions options) {
    return [options](const OrderedJson& json) { return json.serialized(options); };
}

VersionedPersistence::Decoder VersionedPersistence::jsonDecoder() {
    return [](const QByteArray& bytes) -> std::optional<QJsonValue> {
        // Wrapped so that plain values (a number, a string) parse as well as objects and arrays.
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson("[" + bytes + "]", &error);
        if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1) {
            return std::nullopt;
        }
        return document.array().at(0);
    };
}

VersionedPersistence::VersionedPersistence(std::shared_ptr<KeyValueStore> kv, std::shared_ptr<FileSystem> fs,
                                           QString containerPath, Encoder encoder, Decoder decoder, IoObserver ioObserver)
    : kv_(std::move(kv)),
      fs_(std::move(fs)),
      containerPath_(std::move(containerPath)),
      encoder_(std::move(encoder)),
      decoder_(std::move(decoder)),
      ioObserver_(std::move(ioObserver)),
      queue_(queueLabel) {}

std::unique_ptr<VersionedPersistence> VersionedPersistence::makeStandard() {
    const auto container = locations::groupContainer();
    if (!container) {
        return nullptr;
    }
    const QString folder = *container + QStringLiteral("/VersionedPersistence");
    if (!QDir().mkpath(folder)) {
        return nullptr;
    }
    return std::make_unique<VersionedPersistence>(std::make_shared<DefaultsKeyValueStore>(sharedDefaults()),
                                                  std::make_shared<SystemFileSystem>(), folder);
}

QString VersionedPersistence::dataPath(const QString& key) const {
    return containerPath_ + QLatin1Char('/') + key;
}

QString VersionedPersistence::versionPath(const QString& key) const {
    return containerPath_ + QLatin1Char('/') + key + kVersionFileSuffix;
}

void VersionedPersistence::observe(const QString& key, qint64 bytes, bool isWrite) const {
    if (ioObserver_) {
        ioObserver_(key, bytes, isWrite);
    }
}

quint64 VersionedPersistence::keyValueVersion(const QString& key) const {
    const QVariant value = kv_->object(key + kVersionEntrySuffix);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong: {
        const qint64 number = value.toLongLong();
        return number > 0 ? static_cast<quint64>(number) : 0;
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toULongLong();
    case QMetaType::Double: {
        // A whole number that went through a store keeping only doubles still counts.
        const double number = value.toDouble();
        if (number >= 1 && number < 9223372036854775808.0 && std::floor(number) == number) {
            return static_cast<quint64>(number);
        }
        return 0;
    }
    default:
        return 0;
    }
}

quint64 VersionedPersistence::fileVersion(const QString& key) const {
    const auto bytes = fs_->contents(versionPath(key));
    if (!bytes) {
        return 0;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(*bytes);
    if (decoder.hasError()) {
        return 0;
    }
    return parseVersionText(text::trimmed(text));
}

quint64 VersionedPersistence::saveBytes(const QByteArray& bytes, const QString& key, std::optional<quint64> knownVersion) {
    quint64 saved = 0;
    queue_.sync([&] {
        observe(key, bytes.size(), true);
        const quint64 highest = std::max({keyValueVersion(key), fileVersion(key), knownVersion.value_or(0)});
        // Versions stop rising at the top of the range instead of wrapping to 0.
        const quint64 version = highest == kMaxVersion ? kMaxVersion : highest + 1;

        const std::optional<QByteArray> previousData = kv_->data(key);
        const QVariant previousVersion = kv_->object(key + kVersionEntrySuffix);

        kv_->setData(bytes, key);
        fs_->write(bytes, dataPath(key));
        kv_->setObject(QVariant::fromValue<qint64>(
                           version > static_cast<quint64>(kMaxStoredVersion) ? kMaxStoredVersion : static_cast<qint64>(version)),
                       key + kVersionEntrySuffix);
        fs_->write(QByteArray::number(version), versionPath(key));

        // Would the next load give back these bytes? The file copy wins when its version is higher; the
        // load gives nothing at all when the data file is missing and the file holds no version.
        const quint64 kvVersion = keyValueVersion(key);
        const quint64 onFile = fileVersion(key);
        const bool dataFileExists = fs_->fileExists(dataPath(key));
        bool loadable = !(kvVersion > 0 && !dataFileExists && onFile == 0);
        if (loadable && kvVersion < onFile) {
            loadable = fs_->contents(dataPath(key)) == bytes;
        }
        if (!loadable) {
            if (previousData) {
                kv_->setData(*previousData, key);
            } else {
                kv_->removeObject(key);
            }
            if (previousVersion.isValid()) {
                kv_->setObject(previousVersion, key + kVersionEntrySuffix);
            } else {
                kv_->removeObject(key + kVersionEntrySuffix);
            }
            return;
        }
        saved = version;
    });
    return saved;
}

void VersionedPersistence::loadBytes(const QString& key, const std::function<bool(const QByteArray&, quint64)>& accept) {
    queue_.sync([&] {
        const quint64 kvVersion = keyValueVersion(key);
        const quint64 onFile = fileVersion(key);
        const QString path = dataPath(key);
        if (kvVersion > 0 && !fs_->fileExists(path) && onFile == 0) {
            return;
        }
        const auto fromKeyValue = [&] {
            const auto bytes = kv_->data(key);
            if (!bytes || !accept(*bytes, kvVersion)) {
                return false;
            }
            observe(key, bytes->size(), false);
            return true;
        };
        const auto fromFile = [&] {
            const auto bytes = fs_->contents(path);
            if (!bytes || !accept(*bytes, onFile)) {
                return false;
            }
            observe(key, bytes->size(), false);
            return true;
        };
        if (kvVersion < onFile) {
            fromFile() || fromKeyValue();
        } else {
            fromKeyValue() || fromFile();
        }
    });
}

quint64 VersionedPersistence::currentVersion(const QString& key) {
    quint64 version = 0;
    queue_.sync([&] { version = std::max(keyValueVersion(key), fileVersion(key)); });
    return version;
}

bool VersionedPersistence::hasNewerVersion(const QString& key, quint64 than) {
    return currentVersion(key) > than;
}

void VersionedPersistence::remove(const QString& key) {
    queue_.sync([&] {
        kv_->removeObject(key);
        kv_->removeObject(key + kVersionEntrySuffix);
        if (fs_->fileExists(dataPath(key))) {
            fs_->removeItem(dataPath(key));
        }
        if (fs_->fileExists(versionPath(key))) {
            fs_->removeItem(versionPath(key));
        }
    });
}

}  // namespace plumloft
