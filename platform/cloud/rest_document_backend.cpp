#include "platform/cloud/rest_document_backend.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "platform/cloud/access_token_source.h"
#include "platform/cloud/blocking_http.h"
#include "platform/cloud/document_rest_json.h"
#include "platform/network/http_client.h"

namespace plumloft {
namespace {

// A resource name as an address path: each segment percent-encoded, the separators kept.
QByteArray encodedPath(const QString& name) {
    QByteArrayList segments;
    for (const QString& segment : name.split(QLatin1Char('/'))) {
        segments.append(QUrl::toPercentEncoding(segment, "()"));
    }
    return segments.join('/');
}

QByteArray transactionParameter(const QByteArray& transaction) {
    return "transaction=" + QUrl::toPercentEncoding(QString::fromLatin1(transaction.toBase64()));
}

CloudError malformedAnswer() {
    return databaseError(DatabaseErrorCode::dataLoss, QStringLiteral("The cloud service sent an answer that could not be read."));
}

}  // namespace

struct RestDocumentBackend::Reply {
    std::optional<CloudError> error;
    int status = 0;
    QByteArray body;
};

RestDocumentBackend::RestDocumentBackend(HttpClient& http, Options options, std::shared_ptr<AccessTokenSource> tokens)
    : http_(http),
      options_(std::move(options)),
      tokens_(std::move(tokens)),
      root_(documentrest::documentsRoot(options_.projectId)) {}

RestDocumentBackend::~RestDocumentBackend() = default;

RestDocumentBackend::Reply RestDocumentBackend::call(const QByteArray& method, const QString& path, const QByteArray& query,
                                                     const QByteArray& body) {
    if (cancelled_) {
        return {databaseError(DatabaseErrorCode::cancelled), 0, {}};
    }
    HttpRequest request;
    request.method = method;
    request.timeout = options_.timeout;
    QByteArray address = options_.baseUrl.toEncoded() + encodedPath(path);
    QByteArrayList parameters;
    if (!query.isEmpty()) {
        parameters.append(query);
    }
    if (!options_.apiKey.isEmpty()) {
        parameters.append("key=" + QUrl::toPercentEncoding(options_.apiKey));
    }
    if (!parameters.isEmpty()) {
        address += '?' + parameters.join('&');
    }
    request.url = QUrl::fromEncoded(address, QUrl::StrictMode);
    if (tokens_) {
        const CloudResult<QString> token = tokens_->accessToken();
        if (!token) {
            return {token.error(), 0, {}};
        }
        if (!token->isEmpty()) {
            request.headers.append({QByteArray("Authorization"), "Bearer " + token->toUtf8()});
        }
    }
    if (!body.isEmpty()) {
        request.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
        request.body = body;
    }
    const HttpResponse response = sendAndWait(http_, std::move(request), cancelled_);
    if (!response.hasAnswer()) {
        return {cancelled_
                    ? databaseError(DatabaseErrorCode::cancelled)
                    : databaseError(
                          DatabaseErrorCode::unavailable,
                          QStringLiteral("The cloud service can't be reached (%1). Check your connection.").arg(response.error)),
                0,
                {}};
    }
    Reply reply{std::nullopt, response.statusCode, response.body};
    if (!response.isSuccess()) {
        reply.error = documentrest::decodeError(response.statusCode, response.body);
    }
    return reply;
}

CloudResult<DocumentSnapshot> RestDocumentBackend::get(const DocumentRef& document, const QByteArray& transaction) {
    if (!document.isValid()) {
        return databaseError(DatabaseErrorCode::invalidArgument,
                             QStringLiteral("Invalid document path \"%1\"").arg(document.path()));
    }
    const Reply reply = call("GET", documentrest::documentName(root_, document),
                             transaction.isEmpty() ? QByteArray() : transactionParameter(transaction), {});
    if (reply.error) {
        if (isDatabaseError(*reply.error, DatabaseErrorCode::notFound)) {
            DocumentSnapshot missing;
            missing.reference = document;
            return missing;
        }
        return *reply.error;
    }
    const auto snapshot = documentrest::decodeDocument(root_, QJsonDocument::fromJson(reply.body).object());
    if (!snapshot || !(snapshot->reference == document)) {
        return malformedAnswer();
    }
    return *snapshot;
}

CloudResult<QuerySnapshot> RestDocumentBackend::runQuery(const Query& query, const QByteArray& transaction) {
    if (auto error = query.validationError()) {
        return databaseError(DatabaseErrorCode::invalidArgument, *error);
    }
    const std::optional<DocumentRef> parent = query.collection().parent();
    QJsonObject request{{QStringLiteral("structuredQuery"), documentrest::encodeStructuredQuery(query)}};
    if (!transaction.isEmpty()) {
        request.insert(QStringLiteral("transaction"), QString::fromLatin1(transaction.toBase64()));
    }
    const QString parentName = parent ? documentrest::documentName(root_, *parent) : root_;
    const Reply reply =
        call("POST", parentName + QStringLiteral(":runQuery"), {}, QJsonDocument(request).toJson(QJsonDocument::Compact));
    if (reply.error) {
        return *reply.error;
    }
    const QJsonDocument answer = QJsonDocument::fromJson(reply.body);
    if (!answer.isArray()) {
        return malformedAnswer();
    }
    QuerySnapshot snapshot;
    for (const QJsonValue& item : answer.array()) {
        const QJsonObject entry = item.toObject();
        if (!entry.contains(QStringLiteral("document"))) {
            continue;  // progress reports and the read time of an empty result
        }
        const auto document = documentrest::decodeDocument(root_, entry.value(QStringLiteral("document")).toObject());
        if (!document) {
            return malformedAnswer();
        }
        snapshot.documents.push_back(*document);
    }
    return snapshot;
}

CloudResult<QByteArray> RestDocumentBackend::beginTransaction() {
    const QJsonObject request{{QStringLiteral("options"), QJsonObject{{QStringLiteral("readWrite"), QJsonObject()}}}};
    const Reply reply =
        call("POST", root_ + QStringLiteral(":beginTransaction"), {}, QJsonDocument(request).toJson(QJsonDocument::Compact));
    if (reply.error) {
        return *reply.error;
    }
    const QString transaction = QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("transaction")).toString();
    if (transaction.isEmpty()) {
        return malformedAnswer();
    }
    return QByteArray::fromBase64(transaction.toLatin1());
}

CloudStatus RestDocumentBackend::commit(const std::vector<DocumentMutation>& mutations, const QByteArray& transaction) {
    QJsonArray writes;
    for (const DocumentMutation& mutation : mutations) {
        writes.append(documentrest::encodeWrite(root_, mutation));
    }
    QJsonObject request{{QStringLiteral("writes"), writes}};
    if (!transaction.isEmpty()) {
        request.insert(QStringLiteral("transaction"), QString::fromLatin1(transaction.toBase64()));
    }
    const Reply reply =
        call("POST", root_ + QStringLiteral(":commit"), {}, QJsonDocument(request).toJson(QJsonDocument::Compact));
    if (reply.error) {
        return *reply.error;
    }
    return cloudSuccess();
}

void RestDocumentBackend::rollback(const QByteArray& transaction) {
    const QJsonObject request{{QStringLiteral("transaction"), QString::fromLatin1(transaction.toBase64())}};
    call("POST", root_ + QStringLiteral(":rollback"), {}, QJsonDocument(request).toJson(QJsonDocument::Compact));
}

}  // namespace plumloft
