#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

#include "platform/cloud/document_backend.h"

// The JSON forms of the hosted document database's REST protocol (v1): values, documents, writes and
// structured queries. One codec serves the REST client, the embedded store's rows and the loopback test
// server, so all three speak the same form.
namespace plumloft::documentrest {

QJsonObject encodeValue(const QVariant& value);
// Absent when the JSON is not a value of the protocol.
std::optional<QVariant> decodeValue(const QJsonValue& json);
QJsonObject encodeFields(const DocumentData& data);
std::optional<DocumentData> decodeFields(const QJsonValue& json);

// Field paths: simple names as they are, others in backquotes ("settings.`lock-type`").
QString encodeFieldPath(const FieldPath& path);
std::optional<FieldPath> decodeFieldPath(const QString& text);

// "projects/<project>/databases/<database>/documents".
QString documentsRoot(const QString& project, const QString& database = QStringLiteral("(default)"));
QString documentName(const QString& root, const DocumentRef& document);
// The document path below `root`; absent for a name outside it.
std::optional<DocumentRef> documentFromName(const QString& root, const QString& name);

QJsonObject encodeDocument(const QString& root, const DocumentSnapshot& snapshot);
std::optional<DocumentSnapshot> decodeDocument(const QString& root, const QJsonObject& json);

QJsonObject encodeWrite(const QString& root, const DocumentMutation& mutation);
std::optional<DocumentMutation> decodeWrite(const QString& root, const QJsonObject& json);

// The structuredQuery object; the parent (the collection's document, or the root) goes into the address.
QJsonObject encodeStructuredQuery(const Query& query);
// `parentPath` is the path of the document that holds the collection, empty for a top-level collection.
std::optional<Query> decodeStructuredQuery(const QString& parentPath, const QJsonObject& json);

// The protocol's error body {"error": {"code", "message", "status"}} and its reading.
QJsonObject encodeError(const CloudError& error);
CloudError decodeError(int httpStatus, const QByteArray& body);
int httpStatusFor(DatabaseErrorCode code);

}  // namespace plumloft::documentrest
