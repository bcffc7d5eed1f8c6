#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "platform/cloud/document_database.h"

namespace plumloft {
class EmbeddedDocumentStore;
class ManualRunLoop;
}  // namespace plumloft

namespace plumloft::testing {

// A database under test and the store behind it, which a test writes to directly to play another client.
class DocumentDatabaseHarness {
public:
    virtual ~DocumentDatabaseHarness() = default;
    virtual DocumentDatabase& database() = 0;
    virtual EmbeddedDocumentStore& store() = 0;
    // Lets listeners catch up with writes they were not told of: the poll interval passes, then the loop runs.
    virtual void settle(ManualRunLoop& loop) = 0;
};

struct HarnessFactory {
    QString name;
    std::function<std::unique_ptr<DocumentDatabaseHarness>()> make;
};

std::unique_ptr<DocumentDatabaseHarness> makeEmbeddedHarness();
// The REST client over real HTTP to the loopback test server; needs the main run loop installed first.
std::unique_ptr<DocumentDatabaseHarness> makeRestHarness();

}  // namespace plumloft::testing
