#include "platform/cloud/document_rest_json.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTimeZone>
#include <array>
#include <cmath>

namespace plumloft::documentrest {
namespace {

using documentvalue::Kind;

struct StatusName {
    DatabaseErrorCode code;
    const char* status;
    int http;
};

constexpr std::array kStatuses{
    StatusName{DatabaseErrorCode::cancelled, "CANCELLED", 499},
    StatusName{DatabaseErrorCode::unknown, "UNKNOWN", 500},
    StatusName{DatabaseErrorCode::invalidArgument, "INVALID_ARGUMENT", 400},
    StatusName{DatabaseErrorCode::deadlineExceeded, "DEADLINE_EXCEEDED", 504},
    StatusName{DatabaseErrorCode::notFound, "NOT_FOUND", 404},
    StatusName{DatabaseErrorCode::alreadyExists, "ALREADY_EXISTS", 409},
    StatusName{DatabaseErrorCode::permissionDenied, "PERMISSION_DENIED", 403},
    StatusName{DatabaseErrorCode::resourceExhausted, "RESOURCE_EXHAUSTED", 429},
    StatusName{DatabaseErrorCode::failedPrecondition, "FAILED_PRECONDITION", 400},
    StatusName{DatabaseErrorCode::aborted, "ABORTED", 409},
    StatusName{DatabaseErrorCode::outOfRange, "OUT_OF_RANGE", 400},
    StatusName{DatabaseErrorCode::unimplemented, "UNIMPLEMENTED", 501},
    StatusName{DatabaseErrorCode::internal, "INTERNAL", 500},
    StatusName{DatabaseErrorCode::unavailable, "UNAVAILABLE", 503},
    StatusName{DatabaseErrorCode::dataLoss, "DATA_LOSS", 500},
    StatusName{DatabaseErrorCode::unauthenticated, "UNAUTHENTICATED", 401},
};

QJsonValue encodeDouble(double value) {
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    return value;
}

std::optional<double> decodeDouble(const QJsonValue& json) {
    if (json.isDouble()) {
        return json.toDouble();
    }
    const QString text = json.toString();
    if (text == QLatin1String("NaN")) {
        return std::nan("");
    }
    if (text == QLatin1String("Infinity")) {
        return INFINITY;
    }
    if (text == QLatin1String("-Infinity")) {
        return -INFINITY;
    }
    return std::nullopt;
}

const QRegularExpression& simpleSegment() {
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z_0-9]*$"));
    return pattern;
}

QJsonObject fieldReference(const FieldPath& path) {
    return {{QStringLiteral("fieldPath"), encodeFieldPath(path)}};
}

std::optional<FieldPath> decodeFieldReference(const QJsonValue& json) {
    return decodeFieldPath(json.toObject().value(QStringLiteral("fieldPath")).toString());
}

QJsonObject encodeFilter(const Query::Filter& filter) {
    const Kind kind = documentvalue::kindOf(filter.value);
    if (filter.op == Query::Filter::Op::equalTo &&
        (kind == Kind::null || (kind == Kind::number && std::isnan(filter.value.toDouble())))) {
        return {{QStringLiteral("unaryFilter"),
                 QJsonObject{{QStringLiteral("op"), kind == Kind::null ? QStringLiteral("IS_NULL") : QStringLiteral("IS_NAN")},
                             {QStringLiteral("field"), fieldReference(filter.field)}}}};
    }
    return {
        {QStringLiteral("fieldFilter"),
         QJsonObject{{QStringLiteral("field"), fieldReference(filter.field)},
                     {QStringLiteral("op"), filter.op == Query::Filter::Op::in ? QStringLiteral("IN") : QStringLiteral("EQUAL")},
                     {QStringLiteral("value"), encodeValue(filter.value)}}}};
}

std::optional<Query> addFilter(const Query& query, const QJsonObject& json) {
    if (json.contains(QStringLiteral("unaryFilter"))) {
        const QJsonObject unary = json.value(QStringLiteral("unaryFilter")).toObject();
        const auto field = decodeFieldReference(unary.value(QStringLiteral("field")));
        const QString op = unary.value(QStringLiteral("op")).toString();
        if (!field || (op != QLatin1String("IS_NULL") && op != QLatin1String("IS_NAN"))) {
            return std::nullopt;
        }
        return query.whereEqualTo(field->dotted(), op == QLatin1String("IS_NULL") ? QVariant() : QVariant(std::nan("")));
    }
    const QJsonObject filter = json.value(QStringLiteral("fieldFilter")).toObject();
    const auto field = decodeFieldReference(filter.value(QStringLiteral("field")));
    const auto value = decodeValue(filter.value(QStringLiteral("value")));
    const QString op = filter.value(QStringLiteral("op")).toString();
    if (!field || !value) {
        return std::nullopt;
    }
    if (op == QLatin1String("EQUAL")) {
        return query.whereEqualTo(field->dotted(), *value);
    }
    if (op == QLatin1String("IN") && documentvalue::kindOf(*value) == Kind::array) {
        return query.whereIn(field->dotted(), value->toList());
    }
    return std::nullopt;
}

QJsonObject encodeTransform(const FieldTransform& transform) {
    QJsonArray values;
    for (const QVariant& element : transform.elements) {
        values.append(encodeValue(element));
    }
    const QString kind = transform.kind == FieldTransform::Kind::appendMissingElements ? QStringLiteral("appendMissingElements")
                                                                                       : QStringLiteral("removeAllFromArray");
    return {{QStringLiteral("fieldPath"), encodeFieldPath(transform.field)},
            {kind, QJsonObject{{QStringLiteral("values"), values}}}};
}

std::optional<FieldTransform> decodeTransform(const QJsonObject& json) {
    const auto field = decodeFieldPath(json.value(QStringLiteral("fieldPath")).toString());
    if (!field) {
        return std::nullopt;
    }
    FieldTransform transform;
    transform.field = *field;
    QJsonObject body;
    if (json.contains(QStringLiteral("appendMissingElements"))) {
        body = json.value(QStringLiteral("appendMissingElements")).toObject();
    } else if (json.contains(QStringLiteral("removeAllFromArray"))) {
        transform.kind = FieldTransform::Kind::removeAllFromArray;
        body = json.value(QStringLiteral("removeAllFromArray")).toObject();
    } else {
        return std::nullopt;
    }
    for (const QJsonValue& item : body.value(QStringLiteral("values")).toArray()) {
        const auto value = decodeValue(item);
        if (!value) {
            return std::nullopt;
        }
        transform.elements.append(*value);
    }
    return transform;
}

std::optional<Timestamp> decodeTimestamp(const QJsonValue& json) {
    return json.isString() ? Timestamp::fromRfc3339(json.toString()) : std::nullopt;
}

}  // namespace

QJsonObject encodeValue(const QVariant& value) {
    switch (documentvalue::kindOf(value)) {
    case Kind::null:
        return {{QStringLiteral("nullValue"), QJsonValue::Null}};
    case Kind::boolean:
        return {{QStringLiteral("booleanValue"), value.toBool()}};
    case Kind::integer:
        return {{QStringLiteral("integerValue"), QString::number(value.toLongLong())}};
    case Kind::number:
        return {{QStringLiteral("doubleValue"), encodeDouble(value.toDouble())}};
    case Kind::string:
        return {{QStringLiteral("stringValue"), value.toString()}};
    case Kind::bytes:
        return {{QStringLiteral("bytesValue"), QString::fromLatin1(value.toByteArray().toBase64())}};
    case Kind::timestamp: {
        const QDateTime time = value.toDateTime().toUTC();
        const qint64 millis = time.toMSecsSinceEpoch();
        return {{QStringLiteral("timestampValue"), Timestamp::fromNanoseconds(millis * 1'000'000).toRfc3339()}};
    }
    case Kind::array: {
        QJsonArray values;
        for (const QVariant& item : value.toList()) {
            values.append(encodeValue(item));
        }
        QJsonObject array;
        if (!values.isEmpty()) {
            array.insert(QStringLiteral("values"), values);
        }
        return {{QStringLiteral("arrayValue"), array}};
    }
    case Kind::map: {
        QJsonObject map;
        const QJsonObject fields = encodeFields(value.toMap());
        if (!fields.isEmpty()) {
            map.insert(QStringLiteral("fields"), fields);
        }
        return {{QStringLiteral("mapValue"), map}};
    }
    case Kind::fieldValue:
    case Kind::unsupported:
        break;
    }
    return {{QStringLiteral("nullValue"), QJsonValue::Null}};
}

std::optional<QVariant> decodeValue(const QJsonValue& json) {
    const QJsonObject object = json.toObject();
    if (!json.isObject() || object.size() != 1) {
        return std::nullopt;
    }
    const QString kind = object.begin().key();
    const QJsonValue inner = object.begin().value();
    if (kind == QLatin1String("nullValue")) {
        return QVariant();
    }
    if (kind == QLatin1String("booleanValue") && inner.isBool()) {
        return QVariant(inner.toBool());
    }
    if (kind == QLatin1String("integerValue")) {
        bool ok = inner.isString();
        const qint64 number = inner.isString() ? inner.toString().toLongLong(&ok) : 0;
        if (inner.isDouble()) {
            const auto whole = inner.toInteger();
            return QVariant(qint64(whole));
        }
        return ok ? std::optional<QVariant>(QVariant(number)) : std::nullopt;
    }
    if (kind == QLatin1String("doubleValue")) {
        const auto number = decodeDouble(inner);
        return number ? std::optional<QVariant>(QVariant(*number)) : std::nullopt;
    }
    if (kind == QLatin1String("stringValue") && inner.isString()) {
        return QVariant(inner.toString());
    }
    if (kind == QLatin1String("bytesValue") && inner.isString()) {
        return QVariant(QByteArray::fromBase64(inner.toString().toLatin1()));
    }
    if (kind == QLatin1String("referenceValue") && inner.isString()) {
        return QVariant(inner.toString());
    }
    if (kind == QLatin1String("timestampValue")) {
        const auto time = decodeTimestamp(inner);
        if (!time) {
            return std::nullopt;
        }
        return QVariant(QDateTime::fromMSecsSinceEpoch(time->seconds * 1000 + time->nanos / 1'000'000, QTimeZone::utc()));
    }
    if (kind == QLatin1String("geoPointValue") && inner.isObject()) {
        return QVariant(
            QVariantMap{{QStringLiteral("latitude"), inner.toObject().value(QStringLiteral("latitude")).toDouble()},
                        {QStringLiteral("longitude"), inner.toObject().value(QStringLiteral("longitude")).toDouble()}});
    }
    if (kind == QLatin1String("arrayValue") && inner.isObject()) {
        QVariantList list;
        for (const QJsonValue& item : inner.toObject().value(QStringLiteral("values")).toArray()) {
            const auto decoded = decodeValue(item);
            if (!decoded) {
                return std::nullopt;
            }
            list.append(*decoded);
        }
        return QVariant(list);
    }
    if (kind == QLatin1String("mapValue") && inner.isObject()) {
        const auto fields = decodeFields(inner.toObject().value(QStringLiteral("fields")));
        return fields ? std::optional<QVariant>(QVariant(*fields)) : std::nullopt;
    }
    return std::nullopt;
}

QJsonObject encodeFields(const DocumentData& data) {
    QJsonObject fields;
    for (auto it = data.begin(); it != data.end(); ++it) {
        fields.insert(it.key(), encodeValue(it.value()));
    }
    return fields;
}

std::optional<DocumentData> decodeFields(const QJsonValue& json) {
    if (json.isUndefined() || json.isNull()) {
        return DocumentData();
    }
    if (!json.isObject()) {
        return std::nullopt;
    }
    DocumentData data;
    const QJsonObject object = json.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto value = decodeValue(it.value());
        if (!value) {
            return std::nullopt;
        }
        data.insert(it.key(), *value);
    }
    return data;
}

QString encodeFieldPath(const FieldPath& path) {
    QStringList segments;
    for (const QString& segment : path.segments()) {
        if (simpleSegment().match(segment).hasMatch()) {
            segments.append(segment);
            continue;
        }
        QString quoted = segment;
        quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        quoted.replace(QLatin1Char('`'), QLatin1String("\\`"));
        segments.append(QLatin1Char('`') + quoted + QLatin1Char('`'));
    }
    return segments.join(QLatin1Char('.'));
}

std::optional<FieldPath> decodeFieldPath(const QString& text) {
    QStringList segments;
    QString current;
    bool quoted = false;
    bool wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                current += text[++i];
            } else if (c == QLatin1Char('`')) {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        if (c == QLatin1Char('`') && current.isEmpty() && !wasQuoted) {
            quoted = true;
            wasQuoted = true;
        } else if (c == QLatin1Char('.')) {
            if (current.isEmpty()) {
                return std::nullopt;
            }
            segments.append(current);
            current.clear();
            wasQuoted = false;
        } else if (wasQuoted) {
            return std::nullopt;
        } else {
            current += c;
        }
    }
    if (quoted || current.isEmpty()) {
        return std::nullopt;
    }
    segments.append(current);
    return FieldPath(segments);
}

QString documentsRoot(const QString& project, const QString& database) {
    return QStringLiteral("projects/%1/databases/%2/documents").arg(project, database);
}

QString documentName(const QString& root, const DocumentRef& document) {
    return root + QLatin1Char('/') + document.path();
}

std::optional<DocumentRef> documentFromName(const QString& root, const QString& name) {
    if (!name.startsWith(root + QLatin1Char('/'))) {
        return std::nullopt;
    }
    DocumentRef document(name.mid(root.size() + 1));
    return document.isValid() ? std::optional<DocumentRef>(document) : std::nullopt;
}

QJsonObject encodeDocument(const QString& root, const DocumentSnapshot& snapshot) {
    QJsonObject json{{QStringLiteral("name"), documentName(root, snapshot.reference)}};
    const QJsonObject fields = encodeFields(snapshot.data);
    if (!fields.isEmpty()) {
        json.insert(QStringLiteral("fields"), fields);
    }
    if (snapshot.createTime) {
        json.insert(QStringLiteral("createTime"), snapshot.createTime->toRfc3339());
    }
    if (snapshot.updateTime) {
        json.insert(QStringLiteral("updateTime"), snapshot.updateTime->toRfc3339());
    }
    return json;
}

std::optional<DocumentSnapshot> decodeDocument(const QString& root, const QJsonObject& json) {
    const auto reference = documentFromName(root, json.value(QStringLiteral("name")).toString());
    const auto fields = decodeFields(json.value(QStringLiteral("fields")));
    if (!reference || !fields) {
        return std::nullopt;
    }
    DocumentSnapshot snapshot;
    snapshot.reference = *reference;
    snapshot.exists = true;
    snapshot.data = *fields;
    snapshot.createTime = decodeTimestamp(json.value(QStringLiteral("createTime")));
    snapshot.updateTime = decodeTimestamp(json.value(QStringLiteral("updateTime")));
    return snapshot;
}

QJsonObject encodeWrite(const QString& root, const DocumentMutation& mutation) {
    QJsonObject json;
    if (mutation.kind == DocumentMutation::Kind::remove) {
        json.insert(QStringLiteral("delete"), documentName(root, mutation.document));
    } else {
        QJsonObject update{{QStringLiteral("name"), documentName(root, mutation.document)}};
        const QJsonObject fields = encodeFields(mutation.fields);
        if (!fields.isEmpty()) {
            update.insert(QStringLiteral("fields"), fields);
        }
        json.insert(QStringLiteral("update"), update);
        if (mutation.updateMask) {
            QJsonArray paths;
            for (const FieldPath& path : *mutation.updateMask) {
                paths.append(encodeFieldPath(path));
            }
            json.insert(QStringLiteral("updateMask"), QJsonObject{{QStringLiteral("fieldPaths"), paths}});
        }
        if (!mutation.transforms.empty()) {
            QJsonArray transforms;
            for (const FieldTransform& transform : mutation.transforms) {
                transforms.append(encodeTransform(transform));
            }
            json.insert(QStringLiteral("updateTransforms"), transforms);
        }
    }
    if (mutation.precondition.exists) {
        json.insert(QStringLiteral("currentDocument"), QJsonObject{{QStringLiteral("exists"), *mutation.precondition.exists}});
    } else if (mutation.precondition.updateTime) {
        json.insert(QStringLiteral("currentDocument"),
                    QJsonObject{{QStringLiteral("updateTime"), mutation.precondition.updateTime->toRfc3339()}});
    }
    return json;
}

std::optional<DocumentMutation> decodeWrite(const QString& root, const QJsonObject& json) {
    DocumentMutation mutation;
    if (json.contains(QStringLiteral("delete"))) {
        const auto document = documentFromName(root, json.value(QStringLiteral("delete")).toString());
        if (!document) {
            return std::nullopt;
        }
        mutation.kind = DocumentMutation::Kind::remove;
        mutation.document = *document;
    } else if (json.value(QStringLiteral("update")).isObject()) {
        const QJsonObject update = json.value(QStringLiteral("update")).toObject();
        const auto document = documentFromName(root, update.value(QStringLiteral("name")).toString());
        const auto fields = decodeFields(update.value(QStringLiteral("fields")));
        if (!document || !fields) {
            return std::nullopt;
        }
        mutation.document = *document;
        mutation.fields = *fields;
        if (json.contains(QStringLiteral("updateMask"))) {
            std::vector<FieldPath> mask;
            for (const QJsonValue& path :
                 json.value(QStringLiteral("updateMask")).toObject().value(QStringLiteral("fieldPaths")).toArray()) {
                const auto decoded = decodeFieldPath(path.toString());
                if (!decoded) {
                    return std::nullopt;
                }
                mask.push_back(*decoded);
            }
            mutation.updateMask = std::move(mask);
        }
        for (const QJsonValue& item : json.value(QStringLiteral("updateTransforms")).toArray()) {
            const auto transform = decodeTransform(item.toObject());
            if (!transform) {
                return std::nullopt;
            }
            mutation.transforms.push_back(*transform);
        }
    } else {
        return std::nullopt;
    }
    const QJsonObject current = json.value(QStringLiteral("currentDocument")).toObject();
    if (current.contains(QStringLiteral("exists"))) {
        mutation.precondition.exists = current.value(QStringLiteral("exists")).toBool();
    } else if (current.contains(QStringLiteral("updateTime"))) {
        mutation.precondition.updateTime = decodeTimestamp(current.value(QStringLiteral("updateTime")));
        if (!mutation.precondition.updateTime) {
            return std::nullopt;
        }
    }
    return mutation;
}

QJsonObject encodeStructuredQuery(const Query& query) {
    QJsonObject json{
        {QStringLiteral("from"), QJsonArray{QJsonObject{{QStringLiteral("collectionId"), query.collection().collectionID()}}}}};
    const auto& filters = query.filters();
    if (filters.size() == 1) {
        json.insert(QStringLiteral("where"), encodeFilter(filters.front()));
    } else if (filters.size() > 1) {
        QJsonArray parts;
        for (const Query::Filter& filter : filters) {
            parts.append(encodeFilter(filter));
        }
        json.insert(QStringLiteral("where"),
                    QJsonObject{{QStringLiteral("compositeFilter"), QJsonObject{{QStringLiteral("op"), QStringLiteral("AND")},
                                                                                {QStringLiteral("filters"), parts}}}});
    }
    if (query.limit()) {
        json.insert(QStringLiteral("limit"), *query.limit());
    }
    return json;
}

std::optional<Query> decodeStructuredQuery(const QString& parentPath, const QJsonObject& json) {
    const QJsonArray from = json.value(QStringLiteral("from")).toArray();
    if (from.size() != 1 || from.first().toObject().value(QStringLiteral("allDescendants")).toBool()) {
        return std::nullopt;
    }
    const QString collectionId = from.first().toObject().value(QStringLiteral("collectionId")).toString();
    Query query(CollectionRef(parentPath.isEmpty() ? collectionId : parentPath + QLatin1Char('/') + collectionId));
    if (json.contains(QStringLiteral("orderBy")) || json.contains(QStringLiteral("offset")) ||
        json.contains(QStringLiteral("startAt")) || json.contains(QStringLiteral("endAt"))) {
        return std::nullopt;
    }
    const QJsonObject where = json.value(QStringLiteral("where")).toObject();
    if (where.contains(QStringLiteral("compositeFilter"))) {
        const QJsonObject composite = where.value(QStringLiteral("compositeFilter")).toObject();
        if (composite.value(QStringLiteral("op")).toString() != QLatin1String("AND")) {
            return std::nullopt;
        }
        for (const QJsonValue& part : composite.value(QStringLiteral("filters")).toArray()) {
            const auto next = addFilter(query, part.toObject());
            if (!next) {
                return std::nullopt;
            }
            query = *next;
        }
    } else if (!where.isEmpty()) {
        const auto next = addFilter(query, where);
        if (!next) {
            return std::nullopt;
        }
        query = *next;
    }
    if (json.contains(QStringLiteral("limit"))) {
        const QJsonValue limit = json.value(QStringLiteral("limit"));
        // The protocol allows the wrapper form {"value": n} as well as the bare number.
        query = query.limitedTo(limit.isObject() ? limit.toObject().value(QStringLiteral("value")).toInt() : limit.toInt());
    }
    return query;
}

int httpStatusFor(DatabaseErrorCode code) {
    for (const StatusName& entry : kStatuses) {
        if (entry.code == code) {
            return entry.http;
        }
    }
    return 500;
}

QJsonObject encodeError(const CloudError& error) {
    QString status = QStringLiteral("UNKNOWN");
    int http = 500;
    for (const StatusName& entry : kStatuses) {
        if (int(entry.code) == error.code) {
            status = QString::fromLatin1(entry.status);
            http = entry.http;
        }
    }
    return {{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), http},
                                                  {QStringLiteral("message"), error.description},
                                                  {QStringLiteral("status"), status}}}};
}

CloudError decodeError(int httpStatus, const QByteArray& body) {
    const QJsonDocument document = QJsonDocument::fromJson(body);
    QJsonObject error = document.object().value(QStringLiteral("error")).toObject();
    if (document.isArray()) {
        error = document.array().first().toObject().value(QStringLiteral("error")).toObject();
    }
    const QString status = error.value(QStringLiteral("status")).toString();
    const QString message = error.value(QStringLiteral("message")).toString();
    for (const StatusName& entry : kStatuses) {
        if (status == QLatin1String(entry.status)) {
            return databaseError(entry.code, message);
        }
    }
    switch (httpStatus) {
    case 400:
        return databaseError(DatabaseErrorCode::invalidArgument, message);
    case 401:
        return databaseError(DatabaseErrorCode::unauthenticated, message);
    case 403:
        return databaseError(DatabaseErrorCode::permissionDenied, message);
    case 404:
        return databaseError(DatabaseErrorCode::notFound, message);
    case 409:
        return databaseError(DatabaseErrorCode::aborted, message);
    case 429:
        return databaseError(DatabaseErrorCode::resourceExhausted, message);
    case 503:
        return databaseError(DatabaseErrorCode::unavailable, message);
    case 504:
        return databaseError(DatabaseErrorCode::deadlineExceeded, message);
    default:
        return databaseError(DatabaseErrorCode::unknown, message);
    }
}

}  // namespace plumloft::documentrest
