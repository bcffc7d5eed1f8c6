#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/document_value.h"

namespace plumloft {

class CollectionRef;
class TransactionSession;

// The errors of the document database, in the service's own codes; CloudError::domain is
// kDocumentDatabaseErrorDomain and CloudError::code the number below.
enum class DatabaseErrorCode {
    cancelled = 1,
    unknown = 2,
    invalidArgument = 3,
    deadlineExceeded = 4,
    notFound = 5,
    alreadyExists = 6,
    permissionDenied = 7,
    resourceExhausted = 8,
    failedPrecondition = 9,
    aborted = 10,
    outOfRange = 11,
    unimplemented = 12,
    internal = 13,
    unavailable = 14,
    dataLoss = 15,
    unauthenticated = 16,
    // No project is configured: the cloud is off.
    notConfigured = 100,
};

inline constexpr char kDocumentDatabaseErrorDomain[] = "DocumentDatabase";
// An error of the database's domain; `detail` empty gives the code's own user-readable text.
CloudError databaseError(DatabaseErrorCode code, const QString& detail = {});
bool isDatabaseError(const CloudError& error, DatabaseErrorCode code);

// A document's address: a path of collection and document ids, "kivos/K1/userDevices/D1". A value; it reads
// nothing. An invalid address (empty, odd length, an id with "/", "." or "..") makes every operation on it
// fail with invalidArgument.
class DocumentRef {
public:
    DocumentRef() = default;
    explicit DocumentRef(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }
    QString documentID() const;
    CollectionRef parent() const;
    CollectionRef collection(const QString& collectionId) const;
    bool isValid() const;
    bool operator==(const DocumentRef&) const = default;
    bool operator<(const DocumentRef& other) const { return path_ < other.path_; }

private:
    QString path_;
};

// A collection's address: "pl_users", or "kivos/K1/userDevices" for a subcollection.
class CollectionRef {
public:
    CollectionRef() = default;
    explicit CollectionRef(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }
    QString collectionID() const;
    DocumentRef document(const QString& documentId) const;
    // The document that holds a subcollection; absent for a top-level collection.
    std::optional<DocumentRef> parent() const;
    bool isValid() const;
    bool operator==(const CollectionRef&) const = default;

private:
    QString path_;
};

// The documents of one collection whose fields pass every filter, in document-id order, at most `limit`.
class Query {
public:
    struct Filter {
        enum class Op { equalTo, in };
        FieldPath field;
        Op op = Op::equalTo;
        // equalTo: the value; in: a QVariantList of at most 10 values.
        QVariant value;
        bool operator==(const Filter&) const;
    };

    Query() = default;
    explicit Query(CollectionRef collection) : collection_(std::move(collection)) {}

    // `field` is a dotted path.
    Query whereEqualTo(const QString& field, const QVariant& value) const;
    Query whereIn(const QString& field, const QVariantList& values) const;
    Query limitedTo(int limit) const;

    const CollectionRef& collection() const { return collection_; }
    const std::vector<Filter>& filters() const { return filters_; }
    std::optional<int> limit() const { return limit_; }
    // Why the service would refuse the query (a bad path, an "in" list empty or over 10, a limit below 1).
    std::optional<QString> validationError() const;
    bool matches(const DocumentData& fields) const;
    bool operator==(const Query&) const;

private:
    CollectionRef collection_;
    std::vector<Filter> filters_;
    std::optional<int> limit_;
    bool invalidField_ = false;
};

struct DocumentSnapshot {
    DocumentRef reference;
    bool exists = false;
    // Empty when the document does not exist.
    DocumentData data;
    std::optional<Timestamp> createTime;
    std::optional<Timestamp> updateTime;

    QString documentID() const { return reference.documentID(); }
    // The value at a dotted path; invalid when absent.
    QVariant get(const QString& dottedPath) const;
    bool operator==(const DocumentSnapshot& other) const;
};

struct QuerySnapshot {
    std::vector<DocumentSnapshot> documents;
    bool isEmpty() const { return documents.empty(); }
    bool operator==(const QuerySnapshot&) const = default;
};

struct SetOptions {
    // Only the fields named in the data change (nested maps merge); without it the data replaces the document.
    bool merge = false;
};

// The view a transaction body has of the database. Reads go first: a read after a write fails. Writes are
// kept until the body returns and are committed together, only when every read is still current; otherwise
// the body runs again. Used only on the thread that runs the body.
class Transaction {
public:
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    CloudResult<DocumentSnapshot> getDocument(const DocumentRef& document);
    CloudResult<QuerySnapshot> getDocuments(const Query& query);
    void setData(const DocumentRef& document, const DocumentData& data, SetOptions options = {});
    // Keys are dotted field paths; the document must exist.
    void updateData(const DocumentRef& document, const DocumentData& data);
    void deleteDocument(const DocumentRef& document);

private:
    friend class DocumentDatabaseClient;
    explicit Transaction(TransactionSession& session) : session_(session) {}
    TransactionSession& session_;
};

// A transaction body: reads, then writes, and returns its value (absent for none). It refuses by setting
// `error`, which fails the transaction with that error and writes nothing. It runs on a worker thread, may
// run more than once, and must keep nothing between runs.
// plumloft::Transaction is spelled out: screens include this after opening viewkit, which has one too.
using TransactionBody =
    std::function<std::optional<QVariant>(plumloft::Transaction& transaction, std::optional<CloudError>& error)>;

// Keeps a snapshot listener registered; destroying it or calling remove() ends the events.
class ListenerRegistration {
public:
    ListenerRegistration() = default;
    explicit ListenerRegistration(std::function<void()> remover) : remover_(std::move(remover)) {}
    ListenerRegistration(ListenerRegistration&& other) noexcept : remover_(std::exchange(other.remover_, nullptr)) {}
    ListenerRegistration& operator=(ListenerRegistration&& other) noexcept {
        if (this != &other) {
            remove();
            remover_ = std::exchange(other.remover_, nullptr);
        }
        return *this;
    }
    ListenerRegistration(const ListenerRegistration&) = delete;
    ListenerRegistration& operator=(const ListenerRegistration&) = delete;
    ~ListenerRegistration() { remove(); }

    void remove() {
        if (auto remover = std::exchange(remover_, nullptr)) {
            remover();
        }
    }
    bool isActive() const { return remover_ != nullptr; }

private:
    std::function<void()> remover_;
};

// The cloud document database: collections of documents with fields. Every call returns at once; its
// completion runs later on the main run loop (a null completion is allowed). Listeners get the current state
// first and then each change, on the main run loop; an unchanged state is never delivered twice.
class DocumentDatabase {
public:
    template <typename T>
    using Completion = std::function<void(CloudResult<T>)>;
    using DocumentListener = std::function<void(const CloudResult<DocumentSnapshot>&)>;
    using QueryListener = std::function<void(const CloudResult<QuerySnapshot>&)>;

    virtual ~DocumentDatabase() = default;

    // A missing document is a snapshot whose `exists` is false, not an error.
    virtual void getDocument(const DocumentRef& document, Completion<DocumentSnapshot> completion) = 0;
    virtual void getDocuments(const Query& query, Completion<QuerySnapshot> completion) = 0;
    virtual void setData(const DocumentRef& document, const DocumentData& data, SetOptions options,
                         Completion<std::monostate> completion) = 0;
    // Keys are dotted field paths ("settings.radius"); fails with notFound when the document does not exist.
    virtual void updateData(const DocumentRef& document, const DocumentData& data, Completion<std::monostate> completion) = 0;
    // Deleting a missing document succeeds.
    virtual void deleteDocument(const DocumentRef& document, Completion<std::monostate> completion) = 0;
    // Runs `body` until its writes commit against unchanged reads (at most five runs; then aborted). The
    // completion gets the body's value (invalid for none) or the error that ended it.
    virtual void runTransaction(TransactionBody body, Completion<QVariant> completion) = 0;
    [[nodiscard]] virtual ListenerRegistration addSnapshotListener(const DocumentRef& document, DocumentListener listener) = 0;
    [[nodiscard]] virtual ListenerRegistration addSnapshotListener(const Query& query, QueryListener listener) = 0;
};

// The database while no project is configured: every call fails with notConfigured (listeners once).
std::unique_ptr<DocumentDatabase> makeUnconfiguredDocumentDatabase();

}  // namespace plumloft
