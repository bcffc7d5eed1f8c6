#include "platform/cloud/document_database.h"

#include "platform/cloud/document_backend.h"
#include "platform/foundation/run_loop.h"

namespace plumloft {
namespace {

QString defaultText(DatabaseErrorCode code) {
    switch (code) {
    case DatabaseErrorCode::cancelled:
        return QStringLiteral("The operation was cancelled.");
    case DatabaseErrorCode::invalidArgument:
        return QStringLiteral("The request was not valid.");
    case DatabaseErrorCode::deadlineExceeded:
        return QStringLiteral("The cloud service took too long to answer.");
    case DatabaseErrorCode::notFound:
        return QStringLiteral("The document does not exist.");
    case DatabaseErrorCode::alreadyExists:
        return QStringLiteral("The document already exists.");
    case DatabaseErrorCode::permissionDenied:
        return QStringLiteral("You don't have permission to do this.");
    case DatabaseErrorCode::resourceExhausted:
        return QStringLiteral("The cloud service is busy. Try again later.");
    case DatabaseErrorCode::failedPrecondition:
        return QStringLiteral("The document changed in the meantime.");
    case DatabaseErrorCode::aborted:
        return QStringLiteral("The change collided with another one. Try again.");
    case DatabaseErrorCode::outOfRange:
        return QStringLiteral("A value is out of range.");
    case DatabaseErrorCode::unimplemented:
        return QStringLiteral("The cloud service does not support this.");
    case DatabaseErrorCode::internal:
    case DatabaseErrorCode::dataLoss:
    case DatabaseErrorCode::unknown:
        return QStringLiteral("The cloud service failed.");
    case DatabaseErrorCode::unavailable:
        return QStringLiteral("The cloud service can't be reached. Check your connection.");
    case DatabaseErrorCode::unauthenticated:
        return QStringLiteral("You are not signed in.");
    case DatabaseErrorCode::notConfigured:
        return QStringLiteral("The cloud is not configured.");
    }
    return QStringLiteral("The cloud service failed.");
}

// A collection or document id: not empty, no "/", not "." or "..", not "__...__".
bool isValidId(const QString& id) {
    return !id.isEmpty() && !id.contains(QLatin1Char('/')) && id != QLatin1String(".") && id != QLatin1String("..") &&
           !(id.size() >= 4 && id.startsWith(QLatin1String("__")) && id.endsWith(QLatin1String("__")));
}

bool isValidPath(const QString& path, bool document) {
    if (path.isEmpty()) {
        return false;
    }
    const QStringList segments = path.split(QLatin1Char('/'));
    if ((segments.size() % 2 == 0) != document) {
        return false;
    }
    for (const QString& segment : segments) {
        if (!isValidId(segment)) {
            return false;
        }
    }
    return true;
}

QString lastSegment(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString withoutLastSegment(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash);
}

}  // namespace

CloudError databaseError(DatabaseErrorCode code, const QString& detail) {
    return CloudError{QString::fromLatin1(kDocumentDatabaseErrorDomain), int(code),
                      detail.isEmpty() ? defaultText(code) : detail};
}

bool isDatabaseError(const CloudError& error, DatabaseErrorCode code) {
    return error.domain == QLatin1String(kDocumentDatabaseErrorDomain) && error.code == int(code);
}

QString DocumentRef::documentID() const {
    return lastSegment(path_);
}

CollectionRef DocumentRef::parent() const {
    return CollectionRef(withoutLastSegment(path_));
}

CollectionRef DocumentRef::collection(const QString& collectionId) const {
    return CollectionRef(path_ + QLatin1Char('/') + collectionId);
}

bool DocumentRef::isValid() const {
    return isValidPath(path_, true);
}

QString CollectionRef::collectionID() const {
    return lastSegment(path_);
}

DocumentRef CollectionRef::document(const QString& documentId) const {
    return DocumentRef(path_ + QLatin1Char('/') + documentId);
}

std::optional<DocumentRef> CollectionRef::parent() const {
    const QString parentPath = withoutLastSegment(path_);
    if (parentPath.isEmpty()) {
        return std::nullopt;
    }
    return DocumentRef(parentPath);
}

bool CollectionRef::isValid() const {
    return isValidPath(path_, false);
}

bool Query::Filter::operator==(const Filter& other) const {
    return field == other.field && op == other.op && documentvalue::equal(value, other.value);
}

Query Query::whereEqualTo(const QString& field, const QVariant& value) const {
    Query query = *this;
    const auto path = FieldPath::fromDotted(field);
    query.invalidField_ = query.invalidField_ || !path;
    query.filters_.push_back({path.value_or(FieldPath()), Filter::Op::equalTo, documentvalue::normalized(value)});
    return query;
}

Query Query::whereIn(const QString& field, const QVariantList& values) const {
    Query query = *this;
    const auto path = FieldPath::fromDotted(field);
    query.invalidField_ = query.invalidField_ || !path;
    query.filters_.push_back({path.value_or(FieldPath()), Filter::Op::in, documentvalue::normalized(QVariant(values))});
    return query;
}

Query Query::limitedTo(int limit) const {
    Query query = *this;
    query.limit_ = limit;
    return query;
}

std::optional<QString> Query::validationError() const {
    if (!collection_.isValid()) {
        return QStringLiteral("Invalid collection path \"%1\"").arg(collection_.path());
    }
    if (invalidField_) {
        return QStringLiteral("A filter names an empty field");
    }
    for (const Filter& filter : filters_) {
        if (documentvalue::validationError({{QStringLiteral("value"), filter.value}}, false)) {
            return QStringLiteral("A filter compares with a value that cannot be stored");
        }
        if (filter.op == Filter::Op::in) {
            const qsizetype count = filter.value.toList().size();
            if (count == 0 || count > 10) {
                return QStringLiteral("An \"in\" filter needs 1 to 10 values");
            }
        }
    }
    if (limit_ && *limit_ < 1) {
        return QStringLiteral("A limit must be at least 1");
    }
    return std::nullopt;
}

bool Query::matches(const DocumentData& fields) const {
    for (const Filter& filter : filters_) {
        bool found = false;
        const QVariant value = documentvalue::valueAt(fields, filter.field, &found);
        if (!found) {
            return false;
        }
        if (filter.op == Filter::Op::equalTo) {
            if (!documentvalue::equal(value, filter.value)) {
                return false;
            }
            continue;
        }
        bool any = false;
        for (const QVariant& candidate : filter.value.toList()) {
            any = any || documentvalue::equal(value, candidate);
        }
        if (!any) {
            return false;
        }
    }
    return true;
}

bool Query::operator==(const Query& other) const {
    return collection_ == other.collection_ && filters_ == other.filters_ && limit_ == other.limit_ &&
           invalidField_ == other.invalidField_;
}

QVariant DocumentSnapshot::get(const QString& dottedPath) const {
    const auto path = FieldPath::fromDotted(dottedPath);
    return path ? documentvalue::valueAt(data, *path) : QVariant();
}

bool DocumentSnapshot::operator==(const DocumentSnapshot& other) const {
    return reference == other.reference && exists == other.exists && createTime == other.createTime &&
           updateTime == other.updateTime && documentvalue::equal(data, other.data);
}

CloudResult<DocumentSnapshot> Transaction::getDocument(const DocumentRef& document) {
    return session_.get(document);
}

CloudResult<QuerySnapshot> Transaction::getDocuments(const Query& query) {
    return session_.runQuery(query);
}

void Transaction::setData(const DocumentRef& document, const DocumentData& data, SetOptions options) {
    session_.write(mutationForSet(document, data, options));
}

void Transaction::updateData(const DocumentRef& document, const DocumentData& data) {
    session_.write(mutationForUpdate(document, data));
}

void Transaction::deleteDocument(const DocumentRef& document) {
    session_.write(mutationForDelete(document));
}

namespace {

class UnconfiguredDocumentDatabase final : public DocumentDatabase {
public:
    void getDocument(const DocumentRef&, Completion<DocumentSnapshot> completion) override { fail(std::move(completion)); }
    void getDocuments(const Query&, Completion<QuerySnapshot> completion) override { fail(std::move(completion)); }
    void setData(const DocumentRef&, const DocumentData&, SetOptions, Completion<std::monostate> completion) override {
        fail(std::move(completion));
    }
    void updateData(const DocumentRef&, const DocumentData&, Completion<std::monostate> completion) override {
        fail(std::move(completion));
    }
    void deleteDocument(const DocumentRef&, Completion<std::monostate> completion) override { fail(std::move(completion)); }
    void runTransaction(TransactionBody, Completion<QVariant> completion) override { fail(std::move(completion)); }
    ListenerRegistration addSnapshotListener(const DocumentRef&, DocumentListener listener) override {
        return failListener(std::move(listener));
    }
    ListenerRegistration addSnapshotListener(const Query&, QueryListener listener) override {
        return failListener(std::move(listener));
    }

private:
    template <typename T>
    static void fail(Completion<T> completion) {
        if (completion) {
            RunLoop::main().post(
                [completion = std::move(completion)] { completion(databaseError(DatabaseErrorCode::notConfigured)); });
        }
    }
    template <typename Listener>
    static ListenerRegistration failListener(Listener listener) {
        auto active = std::make_shared<bool>(true);
        RunLoop::main().post([active, listener = std::move(listener)] {
            if (*active && listener) {
                listener(databaseError(DatabaseErrorCode::notConfigured));
            }
        });
        return ListenerRegistration([active] { *active = false; });
    }
};

}  // namespace

std::unique_ptr<DocumentDatabase> makeUnconfiguredDocumentDatabase() {
    return std::make_unique<UnconfiguredDocumentDatabase>();
}

}  // namespace plumloft
