#include "shared-contracts/ordered_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace plumloft {
namespace {

void writeString(QByteArray& out, const QString& text, bool escapeSlashes) {
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '/':
            out.append(escapeSlashes ? "\\/" : "/");
            break;
        default:
            if (byte < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", byte);
                out.append(buffer);
            } else {
                out.append(c);
            }
        }
    }
    out.append('"');
}

}  // namespace

OrderedJson OrderedJson::object() {
    return OrderedJson(Type::Object);
}

OrderedJson OrderedJson::array() {
    return OrderedJson(Type::Array);
}

OrderedJson OrderedJson::stringArray(const std::vector<QString>& values) {
    OrderedJson result = array();
    for (const QString& value : values) {
        result.append(value);
    }
    return result;
}

OrderedJson OrderedJson::fromQJsonValue(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return OrderedJson(value.toBool());
    case QJsonValue::Double: {
        const QVariant variant = value.toVariant();
        if (variant.typeId() == QMetaType::LongLong || variant.typeId() == QMetaType::Int) {
            return OrderedJson(variant.toLongLong());
        }
        return OrderedJson(value.toDouble());
    }
    case QJsonValue::String:
        return OrderedJson(value.toString());
    case QJsonValue::Array: {
        OrderedJson result = array();
        for (const QJsonValue& item : value.toArray()) {
            result.append(fromQJsonValue(item));
        }
        return result;
    }
    case QJsonValue::Object: {
        OrderedJson result = object();
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            result.insert(it.key(), fromQJsonValue(it.value()));
        }
        return result;
    }
    default:
        return OrderedJson();
    }
}

OrderedJson& OrderedJson::insert(const QString& key, OrderedJson value) {
    if (type_ != Type::Object) {
        *this = object();
    }
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    if (it != keys_.end()) {
        elements_[static_cast<size_t>(it - keys_.begin())] = std::move(value);
    } else {
        keys_.push_back(key);
        elements_.push_back(std::move(value));
    }
    return *this;
}

OrderedJson& OrderedJson::append(OrderedJson value) {
    if (type_ != Type::Array) {
        *this = array();
    }
    elements_.push_back(std::move(value));
    return *this;
}

std::vector<QString> OrderedJson::keys() const {
    return keys_;
}

const OrderedJson* OrderedJson::find(const QString& key) const {
    const auto it = std::find(keys_.begin(), keys_.end(), key);
    return it == keys_.end() ? nullptr : &elements_[static_cast<size_t>(it - keys_.begin())];
}

QJsonValue OrderedJson::toQJsonValue() const {
    switch (type_) {
    case Type::Null:
        return QJsonValue(QJsonValue::Null);
    case Type::Bool:
        return bool_;
    case Type::Integer:
        return QJsonValue(integer_);
    case Type::Double:
        return double_;
    case Type::String:
        return string_;
    case Type::Array: {
        QJsonArray result;
        for (const OrderedJson& element : elements_) {
            result.append(element.toQJsonValue());
        }
        return result;
    }
    case Type::Object: {
        QJsonObject result;
        for (size_t i = 0; i < keys_.size(); ++i) {
            result.insert(keys_[i], elements_[i].toQJsonValue());
        }
        return result;
    }
    }
    return {};
}

bool OrderedJson::isEncodable() const {
    if (type_ == Type::Double) {
        return std::isfinite(double_);
    }
    return std::all_of(elements_.begin(), elements_.end(), [](const OrderedJson& e) { return e.isEncodable(); });
}

std::optional<QByteArray> OrderedJson::serialized(const WriteOptions& options) const {
    QByteArray out;
    if (!write(out, options)) {
        return std::nullopt;
    }
    return out;
}

bool OrderedJson::write(QByteArray& out, const WriteOptions& options) const {
    switch (type_) {
    case Type::Null:
        out.append("null");
        return true;
    case Type::Bool:
        out.append(bool_ ? "true" : "false");
        return true;
    case Type::Integer:
        out.append(QByteArray::number(integer_));
        return true;
    case Type::Double: {
        if (!std::isfinite(double_)) {
            return false;
        }
        // Whole numbers that a double holds exactly are written as integers ("1700000000", not
        // "1.7e+09"); everything else in the shortest form that reads back the same.
        if (std::floor(double_) == double_ && std::fabs(double_) < 9007199254740992.0) {
            out.append(QByteArray::number(static_cast<qint64>(double_)));
            return true;
        }
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, double_);
        out.append(buffer, static_cast<int>(result.ptr - buffer));
        return true;
    }
    case Type::String:
        writeString(out, string_, options.escapeSlashes);
        return true;
    case Type::Array: {
        out.append('[');
        for (size_t i = 0; i < elements_.size(); ++i) {
            if (i > 0) {
                out.append(',');
            }
            if (!elements_[i].write(out, options)) {
                return false;
            }
        }
        out.append(']');
        return true;
    }
    case Type::Object: {
        std::vector<size_t> order(keys_.size());
        std::iota(order.begin(), order.end(), size_t{0});
        if (options.sortedKeys) {
            // Sorted by UTF-16 code units, which orders ASCII keys byte-wise.
            std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys_[a] < keys_[b]; });
        }
        out.append('{');
        bool first = true;
        for (const size_t i : order) {
            if (!first) {
                out.append(',');
            }
            first = false;
            writeString(out, keys_[i], options.escapeSlashes);
            out.append(':');
            if (!elements_[i].write(out, options)) {
                return false;
            }
        }
        out.append('}');
        return true;
    }
    }
    return false;
}

bool operator==(const OrderedJson& a, const OrderedJson& b) {
    if (a.type_ != b.type_) {
        return false;
    }
    switch (a.type_) {
    case OrderedJson::Type::Null:
        return true;
    case OrderedJson::Type::Bool:
        return a.bool_ == b.bool_;
    case OrderedJson::Type::Integer:
        return a.integer_ == b.integer_;
    case OrderedJson::Type::Double:
        return a.double_ == b.double_;
    case OrderedJson::Type::String:
        return a.string_ == b.string_;
    case OrderedJson::Type::Array:
    case OrderedJson::Type::Object:
        return a.keys_ == b.keys_ && a.elements_ == b.elements_;
    }
    return false;
}

}  // namespace plumloft
