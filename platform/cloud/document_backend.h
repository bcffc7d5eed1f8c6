#pragma once

#include <QByteArray>
#include <functional>
#include <optional>
#include <vector>

#include "platform/cloud/document_database.h"

namespace plumloft {

// A condition the stored document must meet for a write to apply.
struct Precondition {
    std::optional<bool> exists;
    std::optional<Timestamp> updateTime;
    bool isNone() const { return !exists && !updateTime; }
    bool operator==(const Precondition&) const = default;
};

// A change of an array field that does not replace it.
struct FieldTransform {
    enum class Kind { appendMissingElements, removeAllFromArray };
    FieldPath field;
    Kind kind = Kind::appendMissingElements;
    QVariantList elements;
    bool operator==(const FieldTransform&) const;
};

// One write in the service's own terms: an update of the fields under `updateMask` (every field when the mask
// is absent: the document is replaced), then the transforms; or a deletion.
struct DocumentMutation {
    enum class Kind { update, remove };
    Kind kind = Kind::update;
    DocumentRef document;
    DocumentData fields;
    std::optional<std::vector<FieldPath>> updateMask;
    std::vector<FieldTransform> transforms;
    Precondition precondition;
    bool operator==(const DocumentMutation&) const;
};

// The mutation of a set, an update (dotted keys) or a delete; an error for data that cannot be stored.
CloudResult<DocumentMutation> mutationForSet(const DocumentRef& document, const DocumentData& data, SetOptions options);
CloudResult<DocumentMutation> mutationForUpdate(const DocumentRef& document, const DocumentData& data);
CloudResult<DocumentMutation> mutationForDelete(const DocumentRef& document);
// The stored fields after `mutation` (never a deletion) applied to `existing` (absent: no document); the
// precondition is not checked here.
DocumentData applyMutation(const std::optional<DocumentData>& existing, const DocumentMutation& mutation);

// The synchronous protocol of a database backend, as the hosted service speaks it: reads (inside a
// transaction or not), atomic commits of mutations, transactions begun, committed or rolled back. Called on
// worker threads, concurrently; implementations are thread-safe and may block.
class DocumentBackend {
public:
    virtual ~DocumentBackend() = default;

    // `transaction` empty: a plain read.
    virtual CloudResult<DocumentSnapshot> get(const DocumentRef& document, const QByteArray& transaction) = 0;
    virtual CloudResult<QuerySnapshot> runQuery(const Query& query, const QByteArray& transaction) = 0;
    virtual CloudResult<QByteArray> beginTransaction() = 0;
    // All or nothing. Within a transaction: aborted when something read through it changed since.
    virtual CloudStatus commit(const std::vector<DocumentMutation>& mutations, const QByteArray& transaction) = 0;
    virtual void rollback(const QByteArray& transaction) = 0;

    // Backends that see every commit (the embedded store) report the documents each commit changed, on the
    // committing thread; the others leave listeners to poll.
    using CommitObserver = std::function<void(const std::vector<DocumentRef>& changed)>;
    virtual bool observesCommits() const { return false; }
    // Returns the function that removes the observer; null when commits are not observed.
    virtual std::function<void()> addCommitObserver(CommitObserver) { return nullptr; }
    // Ends every call under way and every later one with `cancelled`, so that waiting threads can be joined.
    virtual void cancelAll() {}
};

// A transaction in progress, handed to the Transaction facade: reads go through the backend inside the
// transaction, writes wait for the commit.
class TransactionSession {
public:
    TransactionSession(DocumentBackend& backend, QByteArray id) : backend_(backend), id_(std::move(id)) {}

    CloudResult<DocumentSnapshot> get(const DocumentRef& document);
    CloudResult<QuerySnapshot> runQuery(const Query& query);
    void write(CloudResult<DocumentMutation> mutation);

    // The first failed read or refused write; it fails the transaction whatever the body says.
    const std::optional<CloudError>& failure() const { return failure_; }
    // The writes with the preconditions that pin what was read of their documents.
    std::vector<DocumentMutation> mutations() const;
    const QByteArray& id() const { return id_; }

private:
    // A read, refused after a write; a failure is kept.
    template <typename T>
    CloudResult<T> read(const std::function<CloudResult<T>()>& fetch);

    DocumentBackend& backend_;
    QByteArray id_;
    std::vector<DocumentMutation> mutations_;
    std::vector<std::pair<DocumentRef, std::optional<Timestamp>>> readVersions_;
    std::optional<CloudError> failure_;
};

}  // namespace plumloft
