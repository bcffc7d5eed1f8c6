#include "platform/cloud/testing/document_database_harness.h"

#include "platform/cloud/document_database_client.h"
#include "platform/cloud/embedded_document_store.h"
#include "platform/cloud/rest_document_backend.h"
#include "platform/cloud/testing/cloud_test_support.h"
#include "platform/cloud/testing/document_rest_server.h"
#include "platform/network/curl_http_client.h"

namespace plumloft::testing {
namespace {

class EmbeddedHarness final : public DocumentDatabaseHarness {
public:
    EmbeddedHarness() : embedded_(EmbeddedDocumentDatabase::create()) {}
    DocumentDatabase& database() override { return *embedded_.database; }
    EmbeddedDocumentStore& store() override { return *embedded_.store; }
    void settle(ManualRunLoop& loop) override {
        // Commit reports arrive from the committing thread; give them a moment to be read back.
        pumpUntil(
            loop, [] { return false; }, 0.05);
    }

private:
    EmbeddedDocumentDatabase embedded_;
};

class RestHarness final : public DocumentDatabaseHarness {
public:
    static constexpr TimeInterval kPollInterval = 5;

    RestHarness() : store_(EmbeddedDocumentStore::open()), server_(store_) {
        RestDocumentBackend::Options options;
        options.baseUrl = server_.baseUrl();
        options.projectId = server_.projectId();
        options.apiKey = QStringLiteral("test-key");
        backend_ = std::make_shared<RestDocumentBackend>(http_, options, nullptr);
        database_ = std::make_unique<DocumentDatabaseClient>(backend_, DocumentDatabaseClient::Options{kPollInterval, 5});
    }
    DocumentDatabase& database() override { return *database_; }
    EmbeddedDocumentStore& store() override { return *store_; }
    void settle(ManualRunLoop& loop) override {
        loop.advance(kPollInterval);
        pumpUntil(
            loop, [] { return false; }, 0.3);
    }

private:
    std::shared_ptr<EmbeddedDocumentStore> store_;
    DocumentRestServer server_;
    CurlHttpClient http_;
    std::shared_ptr<RestDocumentBackend> backend_;
    std::unique_ptr<DocumentDatabaseClient> database_;
};

}  // namespace

std::unique_ptr<DocumentDatabaseHarness> makeRestHarness() {
    return std::make_unique<RestHarness>();
}

std::unique_ptr<DocumentDatabaseHarness> makeEmbeddedHarness() {
    return std::make_unique<EmbeddedHarness>();
}

}  // namespace plumloft::testing
