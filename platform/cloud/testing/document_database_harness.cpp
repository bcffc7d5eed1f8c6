#include "platform/cloud/testing/document_database_harness.h"

#include "platform/cloud/document_database_client.h"
#include "platform/cloud/embedded_document_store.h"
#include "platform/cloud/testing/cloud_test_support.h"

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

}  // namespace

std::unique_ptr<DocumentDatabaseHarness> makeEmbeddedHarness() {
    return std::make_unique<EmbeddedHarness>();
}

}  // namespace plumloft::testing
