#pragma once

#include <memory>

#include "platform/cloud/document_database.h"
#include "platform/foundation/date.h"

namespace plumloft {

class DocumentBackend;
struct DocumentMutation;
class SerialQueue;

// The document database over a backend (the embedded store or the REST client): calls run on worker queues
// and complete on the main run loop; transactions run their body on a queue of their own and retry on a
// conflict; listeners re-read their document or query after each change this client commits, after each
// commit the backend reports, and, when the backend reports none, every `pollInterval` seconds while any
// listener is registered, delivering only states that differ from the last one delivered.
class DocumentDatabaseClient final : public DocumentDatabase {
public:
    struct Options {
        TimeInterval pollInterval = 5;
        int maxAttempts = 5;
    };

    explicit DocumentDatabaseClient(std::shared_ptr<DocumentBackend> backend);
    DocumentDatabaseClient(std::shared_ptr<DocumentBackend> backend, Options options);
    // Cancels what the backend is doing, runs what is queued and joins the workers; completions not yet
    // delivered are dropped.
    ~DocumentDatabaseClient() override;
    DocumentDatabaseClient(const DocumentDatabaseClient&) = delete;
    DocumentDatabaseClient& operator=(const DocumentDatabaseClient&) = delete;

    void getDocument(const DocumentRef& document, Completion<DocumentSnapshot> completion) override;
    void getDocuments(const Query& query, Completion<QuerySnapshot> completion) override;
    void setData(const DocumentRef& document, const DocumentData& data, SetOptions options,
                 Completion<std::monostate> completion) override;
    void updateData(const DocumentRef& document, const DocumentData& data, Completion<std::monostate> completion) override;
    void deleteDocument(const DocumentRef& document, Completion<std::monostate> completion) override;
    void runTransaction(TransactionBody body, Completion<QVariant> completion) override;
    ListenerRegistration addSnapshotListener(const DocumentRef& document, DocumentListener listener) override;
    ListenerRegistration addSnapshotListener(const Query& query, QueryListener listener) override;

private:
    struct State;
    void commitOne(CloudResult<DocumentMutation> mutation, Completion<std::monostate> completion);

    std::shared_ptr<State> state_;
    std::unique_ptr<SerialQueue> operations_;
    std::unique_ptr<SerialQueue> transactions_;
    std::function<void()> removeObserver_;
};

// A database on a fresh embedded store, for tests of the database's users: the store is reachable for seeding
// and inspection while the database lives.
struct EmbeddedDocumentDatabase {
    std::shared_ptr<class EmbeddedDocumentStore> store;
    std::unique_ptr<DocumentDatabaseClient> database;
    static EmbeddedDocumentDatabase create();
};

}  // namespace plumloft
