#pragma once

#include <QString>
#include <QUrl>
#include <memory>
#include <mutex>

namespace plumloft {
class EmbeddedDocumentStore;
namespace testing {
class LoopbackHttpServer;
}
}  // namespace plumloft

namespace plumloft::testing {

// The hosted document database's REST protocol (the subset the REST client speaks: documents.get, runQuery,
// beginTransaction, commit, rollback) on 127.0.0.1, over an embedded store. Decodes with the same codec the
// client encodes with; the codec itself is pinned to the public reference by fixtures.
class DocumentRestServer {
public:
    DocumentRestServer(std::shared_ptr<EmbeddedDocumentStore> store, QString projectId = QStringLiteral("test-project"));
    ~DocumentRestServer();
    DocumentRestServer(const DocumentRestServer&) = delete;
    DocumentRestServer& operator=(const DocumentRestServer&) = delete;

    // "http://127.0.0.1:<port>/v1/".
    QUrl baseUrl() const;
    const QString& projectId() const { return projectId_; }
    // Requests without "Authorization: Bearer <token>" then get 401 UNAUTHENTICATED.
    void requireBearer(const QString& token);
    // The request lines received so far ("GET /v1/...").
    QStringList requestLines() const;

private:
    std::shared_ptr<EmbeddedDocumentStore> store_;
    QString projectId_;
    mutable std::mutex mutex_;
    QString requiredBearer_;
    std::unique_ptr<LoopbackHttpServer> http_;
};

}  // namespace plumloft::testing
