#include "shared-core/key_value_store.h"

#include "platform/foundation/defaults.h"

namespace plumloft {

std::optional<QByteArray> DefaultsKeyValueStore::data(const QString& key) const {
    return defaults_.dataForKey(key);
}

void DefaultsKeyValueStore::setData(const QByteArray& bytes, const QString& key) {
    defaults_.setData(key, bytes);
}

QVariant DefaultsKeyValueStore::object(const QString& key) const {
    return defaults_.object(key);
}

void DefaultsKeyValueStore::setObject(const QVariant& value, const QString& key) {
    defaults_.setObject(key, value);
}

void DefaultsKeyValueStore::removeObject(const QString& key) {
    defaults_.remove(key);
}

}  // namespace plumloft
