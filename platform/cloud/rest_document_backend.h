#pragma once

#include <QUrl>
#include <atomic>
#include <memory>

#include "platform/cloud/document_backend.h"

namespace plumloft {

class AccessTokenSource;
class HttpClient;

// The hosted document database over its REST protocol (v1): documents.get, runQuery, beginTransaction,
// commit and rollback of "projects/<project>/databases/(default)/documents". Every write goes through
// commit, so a set, an update and their transforms apply atomically. Blocks its calling worker thread while a
// request runs; the HTTP client's completions must run on another thread.
class RestDocumentBackend final : public DocumentBackend {
public:
    struct Options {
        // The API's base address, ending in "/v1/".
        QUrl baseUrl = QUrl(QStringLiteral("https://firestore.googleapis.com/v1/"));
        QString projectId;
        QString apiKey;
        double timeout = 30;
    };

    RestDocumentBackend(HttpClient& http, Options options, std::shared_ptr<AccessTokenSource> tokens);
    ~RestDocumentBackend() override;

    CloudResult<DocumentSnapshot> get(const DocumentRef& document, const QByteArray& transaction) override;
    CloudResult<QuerySnapshot> runQuery(const Query& query, const QByteArray& transaction) override;
    CloudResult<QByteArray> beginTransaction() override;
    CloudStatus commit(const std::vector<DocumentMutation>& mutations, const QByteArray& transaction) override;
    void rollback(const QByteArray& transaction) override;
    void cancelAll() override { cancelled_ = true; }

private:
    struct Reply;
    Reply call(const QByteArray& method, const QString& path, const QByteArray& query, const QByteArray& body);

    HttpClient& http_;
    Options options_;
    std::shared_ptr<AccessTokenSource> tokens_;
    QString root_;
    std::atomic<bool> cancelled_{false};
};

}  // namespace plumloft
