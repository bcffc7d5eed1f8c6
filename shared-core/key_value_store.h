#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

namespace plumloft {

class Defaults;

// A store of bytes and plain values under text keys, shared by reference between its users. Called from
// the versioned store's queue: implementations accept calls from any thread.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual std::optional<QByteArray> data(const QString& key) const = 0;
    virtual void setData(const QByteArray& bytes, const QString& key) = 0;
    // Whatever is stored, or an invalid QVariant; a number stored with setObject comes back as a number.
    virtual QVariant object(const QString& key) const = 0;
    virtual void setObject(const QVariant& value, const QString& key) = 0;
    // Removing a key that holds nothing changes nothing.
    virtual void removeObject(const QString& key) = 0;
};

// The store over one of our defaults suites.
class DefaultsKeyValueStore final : public KeyValueStore {
public:
    explicit DefaultsKeyValueStore(Defaults& defaults) : defaults_(defaults) {}
    std::optional<QByteArray> data(const QString& key) const override;
    void setData(const QByteArray& bytes, const QString& key) override;
    QVariant object(const QString& key) const override;
    void setObject(const QVariant& value, const QString& key) override;
    void removeObject(const QString& key) override;

private:
    Defaults& defaults_;
};

}  // namespace plumloft
