#pragma once

#include <QString>
#include <memory>
#include <mutex>

#include "platform/cloud/document_backend.h"

struct sqlite3;

namespace plumloft {

// An in-process document database on SQLite: the backend of every test of the database's users and the store
// of the loopback REST test server. Commits are SQLite transactions; a transaction begun here records what it
// read (documents and query results with their update times) and its commit is refused as aborted when any of
// that changed, so concurrent transactions serialise as the hosted service's do. Every commit gives its
// documents one update time, later than any before. Thread-safe; the commit observer runs after the commit,
// on the committing thread, outside the store's lock.
class EmbeddedDocumentStore final : public DocumentBackend {
public:
    // ":memory:" keeps the store in memory; any other path is a file. Absent (with *error) when SQLite fails.
    static std::unique_ptr<EmbeddedDocumentStore> open(const QString& path = QStringLiteral(":memory:"),
                                                       QString* error = nullptr);
    ~EmbeddedDocumentStore() override;
    EmbeddedDocumentStore(const EmbeddedDocumentStore&) = delete;
    EmbeddedDocumentStore& operator=(const EmbeddedDocumentStore&) = delete;

    CloudResult<DocumentSnapshot> get(const DocumentRef& document, const QByteArray& transaction) override;
    CloudResult<QuerySnapshot> runQuery(const Query& query, const QByteArray& transaction) override;
    CloudResult<QByteArray> beginTransaction() override;
    CloudStatus commit(const std::vector<DocumentMutation>& mutations, const QByteArray& transaction) override;
    void rollback(const QByteArray& transaction) override;
    bool observesCommits() const override { return true; }
    std::function<void()> addCommitObserver(CommitObserver observer) override;

    // Synchronous conveniences for fixtures: replace a document whole, read one.
    CloudStatus setDocument(const DocumentRef& document, const DocumentData& data);
    std::optional<DocumentData> document(const DocumentRef& document);
    size_t openTransactionCountForTesting();

private:
    struct Impl;
    explicit EmbeddedDocumentStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace plumloft
