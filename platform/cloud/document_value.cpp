#include "platform/cloud/document_value.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>
#include <cmath>

namespace plumloft {

QVariant FieldValue::arrayUnion(const QVariantList& elements) {
    return QVariant::fromValue(FieldValue(Kind::arrayUnion, elements));
}

QVariant FieldValue::arrayRemove(const QVariantList& elements) {
    return QVariant::fromValue(FieldValue(Kind::arrayRemove, elements));
}

std::optional<FieldValue> FieldValue::from(const QVariant& value) {
    if (value.metaType() != QMetaType::fromType<FieldValue>()) {
        return std::nullopt;
    }
    return value.value<FieldValue>();
}

std::optional<FieldPath> FieldPath::fromDotted(const QString& dotted) {
    const QStringList segments = dotted.split(QLatin1Char('.'));
    for (const QString& segment : segments) {
        if (segment.isEmpty()) {
            return std::nullopt;
        }
    }
    return FieldPath(segments);
}

bool FieldPath::isPrefixOf(const FieldPath& other) const {
    if (segments_.size() > other.segments_.size()) {
        return false;
    }
    for (qsizetype i = 0; i < segments_.size(); ++i) {
        if (segments_[i] != other.segments_[i]) {
            return false;
        }
    }
    return true;
}

FieldPath FieldPath::appending(const QString& segment) const {
    QStringList segments = segments_;
    segments.append(segment);
    return FieldPath(segments);
}

std::optional<Timestamp> Timestamp::fromRfc3339(const QString& text) {
    // "2014-10-02T15:01:23Z", "2014-10-02T15:01:23.045123456Z" or with an offset instead of Z.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})(?:\.(\d{1,9}))?(Z|[+-]\d{2}:\d{2})$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    QDateTime base = QDateTime::fromString(match.captured(1), Qt::ISODate);
    if (!base.isValid()) {
        return std::nullopt;
    }
    base.setTimeZone(QTimeZone::utc());
    qint64 seconds = base.toSecsSinceEpoch();
    const QString zone = match.captured(3);
    if (zone != QLatin1String("Z")) {
        const int sign = zone.startsWith(QLatin1Char('-')) ? -1 : 1;
        seconds -= sign * (zone.mid(1, 2).toInt() * 3600 + zone.mid(4, 2).toInt() * 60);
    }
    QString fraction = match.captured(2);
    fraction = fraction.leftJustified(9, QLatin1Char('0'));
    return Timestamp{seconds, fraction.toInt()};
}

Timestamp Timestamp::fromNanoseconds(qint64 nanoseconds) {
    qint64 seconds = nanoseconds / 1'000'000'000;
    qint64 nanos = nanoseconds % 1'000'000'000;
    if (nanos < 0) {
        nanos += 1'000'000'000;
        --seconds;
    }
    return Timestamp{seconds, int(nanos)};
}

QString Timestamp::toRfc3339() const {
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    QString text = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (nanos != 0) {
        text += QLatin1Char('.') + QString::number(nanos).rightJustified(9, QLatin1Char('0'));
    }
    return text + QLatin1Char('Z');
}

namespace documentvalue {

Kind kindOf(const QVariant& value) {
    if (!value.isValid()) {
        return Kind::null;
    }
    switch (value.typeId()) {
    case QMetaType::Nullptr:
        return Kind::null;
    case QMetaType::Bool:
        return Kind::boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return Kind::integer;
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()) ? Kind::integer : Kind::unsupported;
    case QMetaType::Double:
    case QMetaType::Float:
        return Kind::number;
    case QMetaType::QString:
        return Kind::string;
    case QMetaType::QByteArray:
        return Kind::bytes;
    case QMetaType::QDateTime:
        return Kind::timestamp;
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return Kind::array;
    case QMetaType::QVariantMap:
        return Kind::map;
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<FieldValue>()) {
        return Kind::fieldValue;
    }
    return Kind::unsupported;
}

QVariant normalized(const QVariant& value) {
    switch (kindOf(value)) {
    case Kind::null:
        return QVariant();
    case Kind::integer:
        return QVariant(value.toLongLong());
    case Kind::number:
        return QVariant(value.toDouble());
    case Kind::array: {
        QVariantList list;
        for (const QVariant& item : value.toList()) {
            list.append(normalized(item));
        }
        return list;
    }
    case Kind::map:
        return normalized(value.toMap());
    default:
        return value;
    }
}

DocumentData normalized(const DocumentData& data) {
    DocumentData result;
    for (auto it = data.begin(); it != data.end(); ++it) {
        result.insert(it.key(), normalized(it.value()));
    }
    return result;
}

bool equal(const QVariant& a, const QVariant& b) {
    const Kind kindA = kindOf(a);
    const Kind kindB = kindOf(b);
    const bool numberA = kindA == Kind::integer || kindA == Kind::number;
    const bool numberB = kindB == Kind::integer || kindB == Kind::number;
    if (numberA && numberB) {
        if (kindA == Kind::integer && kindB == Kind::integer) {
            return a.toLongLong() == b.toLongLong();
        }
        const double x = a.toDouble();
        const double y = b.toDouble();
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    if (kindA != kindB) {
        return false;
    }
    switch (kindA) {
    case Kind::null:
        return true;
    case Kind::boolean:
        return a.toBool() == b.toBool();
    case Kind::string:
        return a.toString() == b.toString();
    case Kind::bytes:
        return a.toByteArray() == b.toByteArray();
    case Kind::timestamp:
        return a.toDateTime() == b.toDateTime();
    case Kind::array: {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        if (x.size() != y.size()) {
            return false;
        }
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!equal(x[i], y[i])) {
                return false;
            }
        }
        return true;
    }
    case Kind::map:
        return equal(a.toMap(), b.toMap());
    case Kind::fieldValue:
        return a.value<FieldValue>().kind() == b.value<FieldValue>().kind() &&
               equal(QVariant(a.value<FieldValue>().elements()), QVariant(b.value<FieldValue>().elements()));
    default:
        return a == b;
    }
}

bool equal(const DocumentData& a, const DocumentData& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (auto it = a.begin(), other = b.begin(); it != a.end(); ++it, ++other) {
        if (it.key() != other.key() || !equal(it.value(), other.value())) {
            return false;
        }
    }
    return true;
}

namespace {

std::optional<QString> valueError(const QVariant& value, const QString& field, bool allowTransforms, bool inArray) {
    switch (kindOf(value)) {
    case Kind::unsupported:
        return QStringLiteral("Unsupported value of type %1 in field \"%2\"").arg(QString::fromLatin1(value.typeName()), field);
    case Kind::fieldValue: {
        if (!allowTransforms || inArray) {
            return QStringLiteral("An array transform cannot stand in field \"%1\"").arg(field);
        }
        const FieldValue transform = value.value<FieldValue>();
        for (const QVariant& element : transform.elements()) {
            if (auto error = valueError(element, field, false, true)) {
                return error;
            }
        }
        return std::nullopt;
    }
    case Kind::array:
        for (const QVariant& item : value.toList()) {
            if (kindOf(item) == Kind::array) {
                return QStringLiteral("An array cannot hold an array directly (field \"%1\")").arg(field);
            }
            if (auto error = valueError(item, field, allowTransforms, true)) {
                return error;
            }
        }
        return std::nullopt;
    case Kind::map: {
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            if (it.key().isEmpty()) {
                return QStringLiteral("An empty field name inside \"%1\"").arg(field);
            }
            if (auto error = valueError(it.value(), field + QLatin1Char('.') + it.key(), allowTransforms, inArray)) {
                return error;
            }
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

std::optional<QString> validationError(const DocumentData& data, bool allowTransforms) {
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (it.key().isEmpty()) {
            return QStringLiteral("An empty field name");
        }
        if (auto error = valueError(it.value(), it.key(), allowTransforms, false)) {
            return error;
        }
    }
    return std::nullopt;
}

QVariant valueAt(const DocumentData& data, const FieldPath& path, bool* found) {
    if (found) {
        *found = false;
    }
    if (path.isEmpty()) {
        return {};
    }
    const DocumentData* level = &data;
    DocumentData nested;
    for (qsizetype i = 0; i < path.segments().size(); ++i) {
        const auto it = level->find(path.segments()[i]);
        if (it == level->end()) {
            return {};
        }
        if (i + 1 == path.segments().size()) {
            if (found) {
                *found = true;
            }
            return it.value();
        }
        if (kindOf(it.value()) != Kind::map) {
            return {};
        }
        nested = it.value().toMap();
        level = &nested;
    }
    return {};
}

}  // namespace documentvalue
}  // namespace plumloft
