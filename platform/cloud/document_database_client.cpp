#include "platform/cloud/document_database_client.h"

#include <QThread>
#include <algorithm>
#include <map>
#include <variant>

#include "platform/cloud/document_backend.h"
#include "platform/cloud/embedded_document_store.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/serial_queue.h"

namespace plumloft {
namespace {

template <typename T>
void deliver(DocumentDatabase::Completion<T> completion, CloudResult<T> result) {
    if (!completion) {
        return;
    }
    RunLoop::main().post(
        [completion = std::move(completion), result = std::move(result)]() mutable { completion(std::move(result)); });
}

bool isConflict(const CloudError& error) {
    return isDatabaseError(error, DatabaseErrorCode::aborted) || isDatabaseError(error, DatabaseErrorCode::failedPrecondition);
}

std::vector<DocumentRef> documentsOf(const std::vector<DocumentMutation>& mutations) {
    std::vector<DocumentRef> documents;
    for (const DocumentMutation& mutation : mutations) {
        documents.push_back(mutation.document);
    }
    return documents;
}

}  // namespace

struct DocumentDatabaseClient::State : std::enable_shared_from_this<State> {
    using Target = std::variant<DocumentRef, Query>;
    using Snapshot = std::variant<DocumentSnapshot, QuerySnapshot>;

    struct Listener {
        Target target;
        DocumentListener onDocument;
        QueryListener onQuery;
        std::optional<Snapshot> last;
        std::optional<CloudError> lastError;
        bool fetching = false;
        bool refetch = false;
    };

    std::shared_ptr<DocumentBackend> backend;
    Options options;
    SerialQueue* operations = nullptr;
    // Main thread only.
    std::map<uint64_t, Listener> listeners;
    uint64_t nextListener = 1;
    TimerHandle pollTimer;

    static CloudResult<Snapshot> read(DocumentBackend& backend, const Target& target) {
        if (const auto* document = std::get_if<DocumentRef>(&target)) {
            auto snapshot = backend.get(*document, {});
            return snapshot ? CloudResult<Snapshot>(Snapshot(std::move(snapshot).value()))
                            : CloudResult<Snapshot>(snapshot.error());
        }
        auto snapshot = backend.runQuery(std::get<Query>(target), {});
        return snapshot ? CloudResult<Snapshot>(Snapshot(std::move(snapshot).value())) : CloudResult<Snapshot>(snapshot.error());
    }

    void refresh(uint64_t id) {
        const auto it = listeners.find(id);
        if (it == listeners.end()) {
            return;
        }
        if (it->second.fetching) {
            it->second.refetch = true;
            return;
        }
        it->second.fetching = true;
        operations->async([weak = weak_from_this(), backend = backend, id, target = it->second.target] {
            CloudResult<Snapshot> result = read(*backend, target);
            RunLoop::main().post([weak, id, result = std::move(result)] {
                if (auto state = weak.lock()) {
                    state->deliverToListener(id, result);
                }
            });
        });
    }

    void deliverToListener(uint64_t id, const CloudResult<Snapshot>& result) {
        auto it = listeners.find(id);
        if (it == listeners.end()) {
            return;
        }
        Listener& listener = it->second;
        listener.fetching = false;
        bool changed = false;
        if (result) {
            changed = !listener.last || !(*listener.last == result.value());
            if (changed) {
                listener.last = result.value();
                listener.lastError.reset();
            }
        } else if (result.error() != listener.lastError) {
            listener.lastError = result.error();
            changed = true;
        }
        const bool refetch = std::exchange(listener.refetch, false);
        if (changed) {
            // The listener may remove itself (or others) while it runs: call a copy, then look again.
            if (std::holds_alternative<DocumentRef>(listener.target)) {
                const DocumentListener callback = listener.onDocument;
                callback(result ? CloudResult<DocumentSnapshot>(std::get<DocumentSnapshot>(result.value()))
                                : CloudResult<DocumentSnapshot>(result.error()));
            } else {
                const QueryListener callback = listener.onQuery;
                callback(result ? CloudResult<QuerySnapshot>(std::get<QuerySnapshot>(result.value()))
                                : CloudResult<QuerySnapshot>(result.error()));
            }
        }
        if (refetch) {
            refresh(id);
        }
    }

    void refreshAffected(const std::vector<DocumentRef>& changed) {
        std::vector<uint64_t> affected;
        for (const auto& entry : listeners) {
            const auto& target = entry.second.target;
            const bool hit = std::any_of(changed.begin(), changed.end(), [&](const DocumentRef& document) {
                if (const auto* ref = std::get_if<DocumentRef>(&target)) {
                    return *ref == document;
                }
                return std::get<Query>(target).collection() == document.parent();
            });
            if (hit) {
                affected.push_back(entry.first);
            }
        }
        for (const uint64_t id : affected) {
            refresh(id);
        }
    }

    void refreshAll() {
        std::vector<uint64_t> ids;
        for (const auto& [id, listener] : listeners) {
            ids.push_back(id);
        }
        for (const uint64_t id : ids) {
            refresh(id);
        }
    }

    // A commit of this client: a backend that reports commits tells the listeners itself.
    void ownCommit(std::vector<DocumentRef> changed) {
        if (!backend->observesCommits()) {
            afterCommit(std::move(changed));
        }
    }

    // Re-reads what a commit changed, once back on the main loop.
    void afterCommit(std::vector<DocumentRef> changed) {
        RunLoop::main().post([weak = weak_from_this(), changed = std::move(changed)] {
            if (auto state = weak.lock()) {
                state->refreshAffected(changed);
            }
        });
    }

    ListenerRegistration add(Listener listener) {
        const uint64_t id = nextListener++;
        listeners.emplace(id, std::move(listener));
        if (!backend->observesCommits() && options.pollInterval > 0 && !pollTimer.isActive()) {
            pollTimer = RunLoop::main().scheduleRepeating(options.pollInterval, [weak = weak_from_this()] {
                if (auto state = weak.lock()) {
                    state->refreshAll();
                }
            });
        }
        refresh(id);
        return ListenerRegistration([weak = weak_from_this(), id] {
            if (auto state = weak.lock()) {
                state->listeners.erase(id);
                if (state->listeners.empty()) {
                    state->pollTimer.cancel();
                }
            }
        });
    }

    CloudResult<QVariant> runTransactionNow(const TransactionBody& body) {
        std::optional<CloudError> lastConflict;
        for (int attempt = 0; attempt < std::max(1, options.maxAttempts); ++attempt) {
            CloudResult<QByteArray> id = backend->beginTransaction();
            if (!id) {
                return id.error();
            }
            TransactionSession session(*backend, id.value());
            Transaction transaction(session);
            std::optional<CloudError> refusal;
            std::optional<QVariant> value = body(transaction, refusal);
            if (refusal || session.failure()) {
                backend->rollback(id.value());
                const CloudError error = refusal ? *refusal : *session.failure();
                if (!refusal && isDatabaseError(error, DatabaseErrorCode::aborted)) {
                    lastConflict = error;
                    continue;
                }
                return error;
            }
            const std::vector<DocumentMutation> mutations = session.mutations();
            const CloudStatus committed = backend->commit(mutations, id.value());
            if (committed) {
                ownCommit(documentsOf(mutations));
                return value.value_or(QVariant());
            }
            if (!isConflict(committed.error())) {
                return committed.error();
            }
            lastConflict = committed.error();
        }
        return databaseError(DatabaseErrorCode::aborted,
                             QStringLiteral("The transaction kept colliding with other changes and was given up. Try again."));
    }
};

DocumentDatabaseClient::DocumentDatabaseClient(std::shared_ptr<DocumentBackend> backend)
    : DocumentDatabaseClient(std::move(backend), Options{}) {}

DocumentDatabaseClient::DocumentDatabaseClient(std::shared_ptr<DocumentBackend> backend, Options options)
    : state_(std::make_shared<State>()),
      operations_(std::make_unique<SerialQueue>("com.plumloft.cloud-database")),
      transactions_(std::make_unique<SerialQueue>("com.plumloft.cloud-transactions")) {
    state_->backend = std::move(backend);
    state_->options = options;
    state_->operations = operations_.get();
    removeObserver_ =
        state_->backend->addCommitObserver([weak = std::weak_ptr<State>(state_)](const std::vector<DocumentRef>& changed) {
            if (auto state = weak.lock()) {
                state->afterCommit(changed);
            }
        });
}

DocumentDatabaseClient::~DocumentDatabaseClient() {
    if (removeObserver_) {
        removeObserver_();
    }
    state_->backend->cancelAll();
    transactions_.reset();
    operations_.reset();
    state_->pollTimer.cancel();
}

void DocumentDatabaseClient::getDocument(const DocumentRef& document, Completion<DocumentSnapshot> completion) {
    operations_->async([backend = state_->backend, document, completion = std::move(completion)]() mutable {
        deliver(std::move(completion), backend->get(document, {}));
    });
}

void DocumentDatabaseClient::getDocuments(const Query& query, Completion<QuerySnapshot> completion) {
    operations_->async([backend = state_->backend, query, completion = std::move(completion)]() mutable {
        deliver(std::move(completion), backend->runQuery(query, {}));
    });
}

void DocumentDatabaseClient::commitOne(CloudResult<DocumentMutation> mutation, Completion<std::monostate> completion) {
    if (!mutation) {
        deliver(std::move(completion), CloudStatus(mutation.error()));
        return;
    }
    operations_->async([state = state_, mutation = std::move(mutation).value(), completion = std::move(completion)]() mutable {
        CloudStatus status = state->backend->commit({mutation}, {});
        if (status) {
            state->ownCommit({mutation.document});
        }
        deliver(std::move(completion), std::move(status));
    });
}

void DocumentDatabaseClient::setData(const DocumentRef& document, const DocumentData& data, SetOptions options,
                                     Completion<std::monostate> completion) {
    commitOne(mutationForSet(document, data, options), std::move(completion));
}

void DocumentDatabaseClient::updateData(const DocumentRef& document, const DocumentData& data,
                                        Completion<std::monostate> completion) {
    commitOne(mutationForUpdate(document, data), std::move(completion));
}

void DocumentDatabaseClient::deleteDocument(const DocumentRef& document, Completion<std::monostate> completion) {
    commitOne(mutationForDelete(document), std::move(completion));
}

void DocumentDatabaseClient::runTransaction(TransactionBody body, Completion<QVariant> completion) {
    transactions_->async([state = state_, body = std::move(body), completion = std::move(completion)]() mutable {
        deliver(std::move(completion), state->runTransactionNow(body));
    });
}

ListenerRegistration DocumentDatabaseClient::addSnapshotListener(const DocumentRef& document, DocumentListener listener) {
    State::Listener entry;
    entry.target = document;
    entry.onDocument = std::move(listener);
    return state_->add(std::move(entry));
}

ListenerRegistration DocumentDatabaseClient::addSnapshotListener(const Query& query, QueryListener listener) {
    State::Listener entry;
    entry.target = query;
    entry.onQuery = std::move(listener);
    return state_->add(std::move(entry));
}

EmbeddedDocumentDatabase EmbeddedDocumentDatabase::create() {
    EmbeddedDocumentDatabase result;
    result.store = EmbeddedDocumentStore::open();
    result.database = std::make_unique<DocumentDatabaseClient>(result.store);
    return result;
}

}  // namespace plumloft
