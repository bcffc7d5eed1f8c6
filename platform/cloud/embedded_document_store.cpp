#include "platform/cloud/embedded_document_store.h"

#include <sqlite3.h>

#include <QJsonDocument>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/cloud/document_rest_json.h"
#include "platform/foundation/clock.h"

namespace plumloft {
namespace {

// At most this many transactions stay open; the oldest is forgotten first (its commit then fails).
constexpr size_t kMaxOpenTransactions = 256;

struct Row {
    DocumentData fields;
    qint64 createTime = 0;
    qint64 updateTime = 0;
};

using QuerySignature = std::vector<std::pair<QString, qint64>>;

// A prepared statement that finalises itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return statement_ != nullptr; }
    void bind(int index, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(statement_, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    void bind(int index, qint64 number) { sqlite3_bind_int64(statement_, index, number); }
    int step() { return sqlite3_step(statement_); }
    QString text(int column) const {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement_, column)),
                                 sqlite3_column_bytes(statement_, column));
    }
    qint64 integer(int column) const { return sqlite3_column_int64(statement_, column); }

private:
    sqlite3_stmt* statement_ = nullptr;
};

QString parentPath(const DocumentRef& document) {
    return document.parent().path();
}

std::optional<DocumentData> decodeStored(const QString& text) {
    return documentrest::decodeFields(QJsonDocument::fromJson(text.toUtf8()).object());
}

QString encodeStored(const DocumentData& fields) {
    return QString::fromUtf8(QJsonDocument(documentrest::encodeFields(fields)).toJson(QJsonDocument::Compact));
}

DocumentSnapshot snapshotOf(const DocumentRef& document, const std::optional<Row>& row) {
    DocumentSnapshot snapshot;
    snapshot.reference = document;
    if (row) {
        snapshot.exists = true;
        snapshot.data = row->fields;
        snapshot.createTime = Timestamp::fromNanoseconds(row->createTime);
        snapshot.updateTime = Timestamp::fromNanoseconds(row->updateTime);
    }
    return snapshot;
}

CloudError storeFailure(sqlite3* db) {
    return databaseError(DatabaseErrorCode::internal, QStringLiteral("Store failure: ") + QString::fromUtf8(sqlite3_errmsg(db)));
}

}  // namespace

// Named rather than file-local because the store's state, a class with linkage, holds them.
namespace embedded_document_store_internal {
struct TransactionRecord {
    uint64_t sequence = 0;
    std::map<QString, std::optional<qint64>> reads;
    std::vector<std::pair<Query, QuerySignature>> queries;
};
}  // namespace embedded_document_store_internal
using embedded_document_store_internal::TransactionRecord;

struct EmbeddedDocumentStore::Impl {
    sqlite3* db = nullptr;
    std::mutex mutex;
    std::map<QByteArray, TransactionRecord> transactions;
    uint64_t nextSequence = 0;
    qint64 lastCommitTime = 0;
    std::mutex observerMutex;
    std::map<int, CommitObserver> observers;
    int nextObserver = 0;

    ~Impl() { sqlite3_close(db); }

    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    std::optional<Row> load(const DocumentRef& document) {
        Statement statement(db, "SELECT fields, create_time, update_time FROM documents WHERE parent = ?1 AND id = ?2");
        statement.bind(1, parentPath(document));
        statement.bind(2, document.documentID());
        if (statement.step() != SQLITE_ROW) {
            return std::nullopt;
        }
        auto fields = decodeStored(statement.text(0));
        return Row{fields.value_or(DocumentData()), statement.integer(1), statement.integer(2)};
    }

    std::vector<DocumentSnapshot> scan(const Query& query) {
        std::vector<DocumentSnapshot> documents;
        Statement statement(db, "SELECT id, fields, create_time, update_time FROM documents WHERE parent = ?1 ORDER BY id");
        statement.bind(1, query.collection().path());
        while (statement.step() == SQLITE_ROW) {
            const auto fields = decodeStored(statement.text(1));
            if (!fields || !query.matches(*fields)) {
                continue;
            }
            documents.push_back(snapshotOf(query.collection().document(statement.text(0)),
                                           Row{*fields, statement.integer(2), statement.integer(3)}));
            if (query.limit() && int(documents.size()) >= *query.limit()) {
                break;
            }
        }
        return documents;
    }

    static QuerySignature signatureOf(const std::vector<DocumentSnapshot>& documents) {
        QuerySignature signature;
        for (const DocumentSnapshot& document : documents) {
            signature.emplace_back(document.reference.path(), document.updateTime->toNanoseconds());
        }
        return signature;
    }

    TransactionRecord* record(const QByteArray& transaction) {
        const auto it = transactions.find(transaction);
        return it == transactions.end() ? nullptr : &it->second;
    }

    // Whether everything `record` read is still as it was.
    bool stillCurrent(const TransactionRecord& record) {
        for (const auto& [path, version] : record.reads) {
            const auto row = load(DocumentRef(path));
            if ((row ? std::optional<qint64>(row->updateTime) : std::nullopt) != version) {
                return false;
            }
        }
        for (const auto& [query, signature] : record.queries) {
            if (signatureOf(scan(query)) != signature) {
                return false;
            }
        }
        return true;
    }

    qint64 nextCommitTime() {
        const double now = Clock::current().now().timeIntervalSince1970();
        // Microseconds, as the hosted service reports them, and always later than the last commit.
        const qint64 micros = qint64(std::floor(now * 1e6));
        lastCommitTime = std::max(micros * 1000, lastCommitTime + 1000);
        return lastCommitTime;
    }

    std::optional<CloudError> apply(const DocumentMutation& mutation, qint64 commitTime) {
        if (!mutation.document.isValid()) {
            return databaseError(DatabaseErrorCode::invalidArgument,
                                 QStringLiteral("Invalid document path \"%1\"").arg(mutation.document.path()));
        }
        if (auto error = documentvalue::validationError(mutation.fields, false)) {
            return databaseError(DatabaseErrorCode::invalidArgument, *error);
        }
        const std::optional<Row> existing = load(mutation.document);
        const Precondition& precondition = mutation.precondition;
        if (precondition.exists && *precondition.exists && !existing) {
            return databaseError(DatabaseErrorCode::notFound,
                                 QStringLiteral("No document to update: ") + mutation.document.path());
        }
        if (precondition.exists && !*precondition.exists && existing) {
            return databaseError(DatabaseErrorCode::alreadyExists,
                                 QStringLiteral("Document already exists: ") + mutation.document.path());
        }
        if (precondition.updateTime && (!existing || existing->updateTime != precondition.updateTime->toNanoseconds())) {
            return databaseError(DatabaseErrorCode::failedPrecondition,
                                 QStringLiteral("The document changed since it was read: ") + mutation.document.path());
        }
        if (mutation.kind == DocumentMutation::Kind::remove) {
            Statement statement(db, "DELETE FROM documents WHERE parent = ?1 AND id = ?2");
            statement.bind(1, parentPath(mutation.document));
            statement.bind(2, mutation.document.documentID());
            return statement.step() == SQLITE_DONE ? std::nullopt : std::optional<CloudError>(storeFailure(db));
        }
        const DocumentData fields =
            applyMutation(existing ? std::optional<DocumentData>(existing->fields) : std::nullopt, mutation);
        Statement statement(db,
                            "INSERT OR REPLACE INTO documents (parent, id, fields, create_time, update_time) "
                            "VALUES (?1, ?2, ?3, ?4, ?5)");
        statement.bind(1, parentPath(mutation.document));
        statement.bind(2, mutation.document.documentID());
        statement.bind(3, encodeStored(fields));
        statement.bind(4, existing ? existing->createTime : commitTime);
        statement.bind(5, commitTime);
        return statement.step() == SQLITE_DONE ? std::nullopt : std::optional<CloudError>(storeFailure(db));
    }
};

std::unique_ptr<EmbeddedDocumentStore> EmbeddedDocumentStore::open(const QString& path, QString* error) {
    auto impl = std::make_unique<Impl>();
    const QByteArray file = path.toUtf8();
    if (sqlite3_open_v2(file.constData(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK ||
        !impl->exec("PRAGMA journal_mode = WAL") ||
        !impl->exec("CREATE TABLE IF NOT EXISTS documents (parent TEXT NOT NULL, id TEXT NOT NULL, fields TEXT NOT NULL, "
                    "create_time INTEGER NOT NULL, update_time INTEGER NOT NULL, PRIMARY KEY (parent, id)) WITHOUT ROWID")) {
        if (error) {
            *error = impl->db ? QString::fromUtf8(sqlite3_errmsg(impl->db)) : QStringLiteral("cannot open the store");
        }
        return nullptr;
    }
    Statement latest(impl->db, "SELECT MAX(update_time) FROM documents");
    if (latest.step() == SQLITE_ROW) {
        impl->lastCommitTime = latest.integer(0);
    }
    return std::unique_ptr<EmbeddedDocumentStore>(new EmbeddedDocumentStore(std::move(impl)));
}

EmbeddedDocumentStore::EmbeddedDocumentStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
EmbeddedDocumentStore::~EmbeddedDocumentStore() = default;

CloudResult<DocumentSnapshot> EmbeddedDocumentStore::get(const DocumentRef& document, const QByteArray& transaction) {
    if (!document.isValid()) {
        return databaseError(DatabaseErrorCode::invalidArgument,
                             QStringLiteral("Invalid document path \"%1\"").arg(document.path()));
    }
    std::lock_guard lock(impl_->mutex);
    TransactionRecord* record = nullptr;
    if (!transaction.isEmpty() && !(record = impl_->record(transaction))) {
        return databaseError(DatabaseErrorCode::invalidArgument, QStringLiteral("The transaction is not open"));
    }
    const std::optional<Row> row = impl_->load(document);
    if (record) {
        record->reads.emplace(document.path(), row ? std::optional<qint64>(row->updateTime) : std::nullopt);
    }
    return snapshotOf(document, row);
}

CloudResult<QuerySnapshot> EmbeddedDocumentStore::runQuery(const Query& query, const QByteArray& transaction) {
    if (auto error = query.validationError()) {
        return databaseError(DatabaseErrorCode::invalidArgument, *error);
    }
    std::lock_guard lock(impl_->mutex);
    TransactionRecord* record = nullptr;
    if (!transaction.isEmpty() && !(record = impl_->record(transaction))) {
        return databaseError(DatabaseErrorCode::invalidArgument, QStringLiteral("The transaction is not open"));
    }
    QuerySnapshot snapshot{impl_->scan(query)};
    if (record) {
        record->queries.emplace_back(query, Impl::signatureOf(snapshot.documents));
    }
    return snapshot;
}

CloudResult<QByteArray> EmbeddedDocumentStore::beginTransaction() {
    QByteArray id(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(id.data()), 4);
    std::lock_guard lock(impl_->mutex);
    if (impl_->transactions.size() >= kMaxOpenTransactions) {
        const auto oldest = std::min_element(impl_->transactions.begin(), impl_->transactions.end(),
                                             [](const auto& a, const auto& b) { return a.second.sequence < b.second.sequence; });
        impl_->transactions.erase(oldest);
    }
    impl_->transactions[id].sequence = impl_->nextSequence++;
    return id;
}

CloudStatus EmbeddedDocumentStore::commit(const std::vector<DocumentMutation>& mutations, const QByteArray& transaction) {
    std::vector<DocumentRef> changed;
    {
        std::lock_guard lock(impl_->mutex);
        std::optional<TransactionRecord> record;
        if (!transaction.isEmpty()) {
            const auto it = impl_->transactions.find(transaction);
            if (it == impl_->transactions.end()) {
                return databaseError(DatabaseErrorCode::invalidArgument, QStringLiteral("The transaction is not open"));
            }
            record = std::move(it->second);
            impl_->transactions.erase(it);
        }
        if (!impl_->exec("BEGIN IMMEDIATE")) {
            return storeFailure(impl_->db);
        }
        if (record && !impl_->stillCurrent(*record)) {
            impl_->exec("ROLLBACK");
            return databaseError(DatabaseErrorCode::aborted,
                                 QStringLiteral("Something the transaction read changed before it committed"));
        }
        const qint64 commitTime = impl_->nextCommitTime();
        for (const DocumentMutation& mutation : mutations) {
            if (auto error = impl_->apply(mutation, commitTime)) {
                impl_->exec("ROLLBACK");
                return *error;
            }
            if (std::find(changed.begin(), changed.end(), mutation.document) == changed.end()) {
                changed.push_back(mutation.document);
            }
        }
        if (!impl_->exec("COMMIT")) {
            const CloudError error = storeFailure(impl_->db);
            impl_->exec("ROLLBACK");
            return error;
        }
    }
    std::vector<CommitObserver> observers;
    {
        std::lock_guard lock(impl_->observerMutex);
        for (const auto& [id, observer] : impl_->observers) {
            observers.push_back(observer);
        }
    }
    for (const CommitObserver& observer : observers) {
        if (!changed.empty()) {
            observer(changed);
        }
    }
    return cloudSuccess();
}

void EmbeddedDocumentStore::rollback(const QByteArray& transaction) {
    std::lock_guard lock(impl_->mutex);
    impl_->transactions.erase(transaction);
}

std::function<void()> EmbeddedDocumentStore::addCommitObserver(CommitObserver observer) {
    std::lock_guard lock(impl_->observerMutex);
    const int id = impl_->nextObserver++;
    impl_->observers.emplace(id, std::move(observer));
    // The store outlives the clients that observe it; the remover holds no pointer past that.
    return [impl = impl_.get(), id] {
        std::lock_guard lock(impl->observerMutex);
        impl->observers.erase(id);
    };
}

CloudStatus EmbeddedDocumentStore::setDocument(const DocumentRef& document, const DocumentData& data) {
    CloudResult<DocumentMutation> mutation = mutationForSet(document, data, {});
    if (!mutation) {
        return mutation.error();
    }
    return commit({mutation.value()}, {});
}

std::optional<DocumentData> EmbeddedDocumentStore::document(const DocumentRef& document) {
    const CloudResult<DocumentSnapshot> snapshot = get(document, {});
    if (!snapshot || !snapshot->exists) {
        return std::nullopt;
    }
    return snapshot->data;
}

size_t EmbeddedDocumentStore::openTransactionCountForTesting() {
    std::lock_guard lock(impl_->mutex);
    return impl_->transactions.size();
}

}  // namespace plumloft
