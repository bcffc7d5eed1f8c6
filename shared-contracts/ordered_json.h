#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace plumloft {

// A JSON value whose objects keep their keys in insertion order. QJsonObject sorts its keys, but several of
// our records promise a key order in the text they write, and some peers want sorted keys or escaped slashes;
// records build this tree and the writer applies the output settings.
class OrderedJson {
public:
    enum class Type { Null, Bool, Integer, Double, String, Array, Object };

    struct WriteOptions {
        bool sortedKeys = false;
        // Writes "/" as "\/" inside strings, as the peers that expect it do.
        bool escapeSlashes = false;
    };

    OrderedJson() = default;
    OrderedJson(std::nullptr_t) {}
    OrderedJson(bool value) : type_(Type::Bool), bool_(value) {}
    OrderedJson(int value) : type_(Type::Integer), integer_(value) {}
    OrderedJson(qint64 value) : type_(Type::Integer), integer_(value) {}
    OrderedJson(double value) : type_(Type::Double), double_(value) {}
    OrderedJson(const QString& value) : type_(Type::String), string_(value) {}
    OrderedJson(const char* value) : type_(Type::String), string_(QString::fromUtf8(value)) {}

    static OrderedJson object();
    static OrderedJson array();
    static OrderedJson stringArray(const std::vector<QString>& values);
    // An array of records, each written by its toJson().
    template <typename T>
    static OrderedJson arrayOf(const std::vector<T>& records) {
        OrderedJson result = array();
        for (const T& record : records) {
            result.append(record.toJson());
        }
        return result;
    }
    // Converts a Qt value; object keys come out in Qt's (sorted) order.
    static OrderedJson fromQJsonValue(const QJsonValue& value);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }

    // Object: appends `key`, or replaces its value in place when present. Array: appends.
    OrderedJson& insert(const QString& key, OrderedJson value);
    // Inserts only when `value` is present: absent optional fields are left out, never written as null.
    template <typename T>
    OrderedJson& insertOptional(const QString& key, const std::optional<T>& value) {
        if (value) {
            insert(key, OrderedJson(*value));
        }
        return *this;
    }
    OrderedJson& append(OrderedJson value);

    // Object keys in order; empty for other types.
    std::vector<QString> keys() const;
    const OrderedJson* find(const QString& key) const;
    const std::vector<OrderedJson>& elements() const { return elements_; }
    bool boolValue() const { return bool_; }
    qint64 integerValue() const { return integer_; }
    double doubleValue() const { return double_; }
    const QString& stringValue() const { return string_; }

    QJsonValue toQJsonValue() const;
    // UTF-8 JSON text without white space. Absent when a number is NaN or infinite, which JSON cannot hold:
    // writing null in its place would hand a reader a document it then refuses.
    std::optional<QByteArray> serialized(const WriteOptions& options) const;
    std::optional<QByteArray> serialized() const { return serialized(WriteOptions{}); }
    // True when every number in the tree is finite.
    bool isEncodable() const;

    friend bool operator==(const OrderedJson& a, const OrderedJson& b);

private:
    explicit OrderedJson(Type type) : type_(type) {}
    bool write(QByteArray& out, const WriteOptions& options) const;

    Type type_ = Type::Null;
    bool bool_ = false;
    qint64 integer_ = 0;
    double double_ = 0;
    QString string_;
    std::vector<OrderedJson> elements_;  // array elements, or object values in key order
    std::vector<QString> keys_;          // object keys, parallel to elements_
};

}  // namespace plumloft
