#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/serial_queue.h"
#include "shared-contracts/ordered_json.h"
#include "shared-core/file_system.h"
#include "shared-core/key_value_store.h"

namespace plumloft {

// How a value type travels through the versioned store: by default its toJson()/fromJson() pair.
template <typename T>
struct JsonCoding {
    static OrderedJson encode(const T& value) { return value.toJson(); }
    static std::optional<T> decode(const QJsonValue& json) {
        if (!json.isObject()) {
            return std::nullopt;
        }
        return T::fromJson(json.toObject());
    }
};
template <>
struct JsonCoding<QString> {
    static OrderedJson encode(const QString& value) { return OrderedJson(value); }
    static std::optional<QString> decode(const QJsonValue& json) {
        return json.isString() ? std::optional<QString>(json.toString()) : std::nullopt;
    }
};
template <>
struct JsonCoding<OrderedJson> {
    static OrderedJson encode(const OrderedJson& value) { return value; }
    static std::optional<OrderedJson> decode(const QJsonValue& json) { return OrderedJson::fromQJsonValue(json); }
};
template <>
struct JsonCoding<qint64> {
    static OrderedJson encode(qint64 value) { return OrderedJson(value); }
    static std::optional<qint64> decode(const QJsonValue& json);
};

// Keeps named values twice, in a key-value store and as files in a folder, each copy with a version. A save
// raises the version above every version either copy holds; a load takes the copy with the higher version
// and falls back to the other when it cannot be read or decoded.
//
// Layout of key K: entries K (the bytes) and K + "#ver" (the version as a signed 64-bit number) in the
// store; files K and K + ".ver" (decimal digits) directly in the folder. Every operation runs on the
// store's own serial queue and the caller waits for it. The store creates no folder.
//
// A save that the next load would not return is reported as failed (version 0) and leaves the key-value
// copy as it was: when the folder is missing or unwritable and no file version exists, a load gives
// nothing, so the save must not claim success.
class VersionedPersistence {
public:
    using IoObserver = std::function<void(const QString& key, qint64 bytes, bool isWrite)>;
    using Encoder = std::function<std::optional<QByteArray>(const OrderedJson&)>;
    using Decoder = std::function<std::optional<QJsonValue>(const QByteArray&)>;

    template <typename T>
    struct VersionedValue {
        T value;
        quint64 version;
    };
    enum class Source { keyValueStore, file };
    // What one load used; for callers that report it.
    struct LoadDiagnostics {
        Source source = Source::keyValueStore;
        quint64 version = 0;
        qint64 bytes = 0;
    };

    static inline const char* const queueLabel = "com.plumloft.core.versionedPersistence";

    // Compact JSON with the given write options; refuses numbers JSON cannot hold.
    static Encoder jsonEncoder(OrderedJson::WriteOptions options = {});
    // Any JSON document (objects, arrays and plain values).
    static Decoder jsonDecoder();

    VersionedPersistence(std::shared_ptr<KeyValueStore> kv, std::shared_ptr<FileSystem> fs, QString containerPath,
                         Encoder encoder = jsonEncoder(), Decoder decoder = jsonDecoder(), IoObserver ioObserver = {});
    VersionedPersistence(const VersionedPersistence&) = delete;
    VersionedPersistence& operator=(const VersionedPersistence&) = delete;

    // The store over the shared defaults suite and the folder "VersionedPersistence" in the group container,
    // which it creates. Absent when the folder cannot be made.
    static std::unique_ptr<VersionedPersistence> makeStandard();

    // The new version, or 0 when the value could not be encoded or would not be loaded back.
    template <typename T>
    quint64 save(const T& value, const QString& key, std::optional<quint64> knownVersion = std::nullopt) {
        const auto bytes = encoder_(JsonCoding<T>::encode(value));
        return bytes ? saveBytes(*bytes, key, knownVersion) : 0;
    }
    template <typename T>
    std::optional<VersionedValue<T>> loadVersioned(const QString& key) {
        std::optional<VersionedValue<T>> result;
        loadBytes(key, [&](const QByteArray& bytes, quint64 version) {
            const auto json = decoder_(bytes);
            if (!json) {
                return false;
            }
            auto value = JsonCoding<T>::decode(*json);
            if (!value) {
                return false;
            }
            result = VersionedValue<T>{std::move(*value), version};
            return true;
        });
        return result;
    }
    template <typename T>
    std::optional<T> load(const QString& key) {
        auto versioned = loadVersioned<T>(key);
        return versioned ? std::optional<T>(std::move(versioned->value)) : std::nullopt;
    }
    // The larger of the two stored versions; 0 when neither exists.
    quint64 currentVersion(const QString& key);
    bool hasNewerVersion(const QString& key, quint64 than);
    // Deletes all four entries of the key.
    void remove(const QString& key);

    const QString& containerPath() const { return containerPath_; }

private:
    quint64 saveBytes(const QByteArray& bytes, const QString& key, std::optional<quint64> knownVersion);
    // Offers the copies in load order to `accept` until it takes one.
    void loadBytes(const QString& key, const std::function<bool(const QByteArray&, quint64)>& accept);
    quint64 keyValueVersion(const QString& key) const;
    quint64 fileVersion(const QString& key) const;
    QString dataPath(const QString& key) const;
    QString versionPath(const QString& key) const;
    void observe(const QString& key, qint64 bytes, bool isWrite) const;

    std::shared_ptr<KeyValueStore> kv_;
    std::shared_ptr<FileSystem> fs_;
    const QString containerPath_;
    const Encoder encoder_;
    const Decoder decoder_;
    const IoObserver ioObserver_;
    SerialQueue queue_;
};

}  // namespace plumloft
