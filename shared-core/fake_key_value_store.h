#pragma once

#include <map>
#include <mutex>

#include "shared-core/key_value_store.h"

namespace plumloft {

// A key-value store in memory for tests.
class FakeKeyValueStore final : public KeyValueStore {
public:
    std::optional<QByteArray> data(const QString& key) const override {
        std::lock_guard lock(mutex_);
        const auto it = values_.find(key);
        if (it == values_.end() || it->second.typeId() != QMetaType::QByteArray) {
            return std::nullopt;
        }
        return it->second.toByteArray();
    }
    void setData(const QByteArray& bytes, const QString& key) override {
        std::lock_guard lock(mutex_);
        values_[key] = bytes;
    }
    QVariant object(const QString& key) const override {
        std::lock_guard lock(mutex_);
        const auto it = values_.find(key);
        return it == values_.end() ? QVariant() : it->second;
    }
    void setObject(const QVariant& value, const QString& key) override {
        std::lock_guard lock(mutex_);
        values_[key] = value;
    }
    void removeObject(const QString& key) override {
        std::lock_guard lock(mutex_);
        values_.erase(key);
    }
    std::map<QString, QVariant> values() const {
        std::lock_guard lock(mutex_);
        return values_;
    }

private:
    mutable std::mutex mutex_;
    std::map<QString, QVariant> values_;
};

}  // namespace plumloft
