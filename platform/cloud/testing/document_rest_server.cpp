#include "platform/cloud/testing/document_rest_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

#include "platform/cloud/document_rest_json.h"
#include "platform/cloud/embedded_document_store.h"
#include "platform/foundation/clock.h"
#include "platform/network/testing/loopback_http_server.h"

namespace plumloft::testing {
namespace {

using Response = LoopbackHttpServer::Response;

Response json(int status, const QJsonDocument& document) {
    return {status, {{"Content-Type", "application/json; charset=UTF-8"}}, document.toJson(QJsonDocument::Compact), 0};
}

Response error(const CloudError& failure) {
    return json(documentrest::httpStatusFor(DatabaseErrorCode(failure.code)), QJsonDocument(documentrest::encodeError(failure)));
}

Response badRequest(const QString& message) {
    return error(databaseError(DatabaseErrorCode::invalidArgument, message));
}

QString decodedPath(const QByteArray& encoded) {
    QStringList segments;
    for (const QByteArray& segment : encoded.split('/')) {
        segments.append(QString::fromUtf8(QByteArray::fromPercentEncoding(segment)));
    }
    return segments.join(QLatin1Char('/'));
}

QByteArray transactionOf(const QJsonObject& body) {
    return QByteArray::fromBase64(body.value(QStringLiteral("transaction")).toString().toLatin1());
}

}  // namespace

DocumentRestServer::DocumentRestServer(std::shared_ptr<EmbeddedDocumentStore> store, QString projectId)
    : store_(std::move(store)), projectId_(std::move(projectId)) {
    http_ = std::make_unique<LoopbackHttpServer>([this](const LoopbackHttpServer::Request& request) -> Response {
        {
            std::lock_guard lock(mutex_);
            if (!requiredBearer_.isEmpty() && request.header("Authorization") != "Bearer " + requiredBearer_.toUtf8()) {
                return error(
                    databaseError(DatabaseErrorCode::unauthenticated, QStringLiteral("Missing or invalid credentials.")));
            }
        }
        const QString root = documentrest::documentsRoot(projectId_);
        const qsizetype question = request.target.indexOf('?');
        const QByteArray encodedTarget = question < 0 ? request.target : request.target.left(question);
        const QUrlQuery parameters(QString::fromLatin1(question < 0 ? QByteArray() : request.target.mid(question + 1)));
        if (!encodedTarget.startsWith("/v1/")) {
            return error(databaseError(DatabaseErrorCode::notFound, QStringLiteral("Unknown address")));
        }
        const QString path = decodedPath(encodedTarget.mid(4));
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();

        if (request.method == "GET") {
            const auto document = documentrest::documentFromName(root, path);
            if (!document) {
                return badRequest(QStringLiteral("Not a document name: ") + path);
            }
            const QByteArray transaction =
                QByteArray::fromBase64(parameters.queryItemValue(QStringLiteral("transaction"), QUrl::FullyDecoded).toLatin1());
            const auto snapshot = store_->get(*document, transaction);
            if (!snapshot) {
                return error(snapshot.error());
            }
            if (!snapshot->exists) {
                return error(databaseError(DatabaseErrorCode::notFound, QStringLiteral("Document \"%1\" not found.").arg(path)));
            }
            return json(200, QJsonDocument(documentrest::encodeDocument(root, *snapshot)));
        }
        if (request.method != "POST") {
            return badRequest(QStringLiteral("Unsupported method"));
        }
        const QString readTime =
            Timestamp::fromNanoseconds(qint64(Clock::current().now().timeIntervalSince1970() * 1e6) * 1000).toRfc3339();
        if (path == root + QStringLiteral(":beginTransaction")) {
            const auto transaction = store_->beginTransaction();
            if (!transaction) {
                return error(transaction.error());
            }
            return json(
                200, QJsonDocument(QJsonObject{{QStringLiteral("transaction"), QString::fromLatin1(transaction->toBase64())}}));
        }
        if (path == root + QStringLiteral(":rollback")) {
            store_->rollback(transactionOf(body));
            return json(200, QJsonDocument(QJsonObject()));
        }
        if (path == root + QStringLiteral(":commit")) {
            std::vector<DocumentMutation> mutations;
            QJsonArray results;
            for (const QJsonValue& write : body.value(QStringLiteral("writes")).toArray()) {
                const auto mutation = documentrest::decodeWrite(root, write.toObject());
                if (!mutation) {
                    return badRequest(QStringLiteral("Invalid write"));
                }
                mutations.push_back(*mutation);
                results.append(QJsonObject{{QStringLiteral("updateTime"), readTime}});
            }
            const CloudStatus status = store_->commit(mutations, transactionOf(body));
            if (!status) {
                return error(status.error());
            }
            return json(200, QJsonDocument(QJsonObject{{QStringLiteral("writeResults"), results},
                                                       {QStringLiteral("commitTime"), readTime}}));
        }
        if (path.endsWith(QStringLiteral(":runQuery"))) {
            const QString parent = path.chopped(int(qstrlen(":runQuery")));
            QString parentPath;
            if (parent != root) {
                const auto document = documentrest::documentFromName(root, parent);
                if (!document) {
                    return badRequest(QStringLiteral("Invalid parent"));
                }
                parentPath = document->path();
            }
            const auto query =
                documentrest::decodeStructuredQuery(parentPath, body.value(QStringLiteral("structuredQuery")).toObject());
            if (!query) {
                return badRequest(QStringLiteral("Invalid structured query"));
            }
            const auto snapshot = store_->runQuery(*query, transactionOf(body));
            if (!snapshot) {
                return error(snapshot.error());
            }
            QJsonArray answer;
            for (const DocumentSnapshot& document : snapshot->documents) {
                answer.append(QJsonObject{{QStringLiteral("document"), documentrest::encodeDocument(root, document)},
                                          {QStringLiteral("readTime"), readTime}});
            }
            if (answer.isEmpty()) {
                answer.append(QJsonObject{{QStringLiteral("readTime"), readTime}});
            }
            return json(200, QJsonDocument(answer));
        }
        return error(databaseError(DatabaseErrorCode::notFound, QStringLiteral("Unknown address")));
    });
}

DocumentRestServer::~DocumentRestServer() = default;

QUrl DocumentRestServer::baseUrl() const {
    return QUrl(QString::fromLatin1(http_->baseUrl()) + QStringLiteral("/v1/"));
}

void DocumentRestServer::requireBearer(const QString& token) {
    std::lock_guard lock(mutex_);
    requiredBearer_ = token;
}

QStringList DocumentRestServer::requestLines() const {
    QStringList lines;
    for (const auto& request : http_->requests()) {
        lines.append(QString::fromLatin1(request.method + ' ' + request.target));
    }
    return lines;
}

}  // namespace plumloft::testing
