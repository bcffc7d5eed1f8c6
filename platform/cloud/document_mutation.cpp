#include <algorithm>

#include "platform/cloud/document_backend.h"

namespace plumloft {
namespace {

using documentvalue::Kind;
using documentvalue::kindOf;

void setValueAt(DocumentData& data, const QStringList& path, qsizetype index, const QVariant& value) {
    const QString& key = path[index];
    if (index + 1 == path.size()) {
        data.insert(key, value);
        return;
    }
    DocumentData child = kindOf(data.value(key)) == Kind::map ? data.value(key).toMap() : DocumentData();
    setValueAt(child, path, index + 1, value);
    data.insert(key, child);
}

void removeValueAt(DocumentData& data, const QStringList& path, qsizetype index) {
    const QString& key = path[index];
    if (index + 1 == path.size()) {
        data.remove(key);
        return;
    }
    const auto it = data.find(key);
    if (it == data.end() || kindOf(it.value()) != Kind::map) {
        return;
    }
    DocumentData child = it.value().toMap();
    removeValueAt(child, path, index + 1);
    it.value() = child;
}

FieldTransform transformFor(const FieldPath& path, const FieldValue& value) {
    return {path,
            value.kind() == FieldValue::Kind::arrayUnion ? FieldTransform::Kind::appendMissingElements
                                                         : FieldTransform::Kind::removeAllFromArray,
            documentvalue::normalized(QVariant(value.elements())).toList()};
}

// Takes the transforms out of `data` (a map at `base`) and lists the leaf paths that remain: a value that is
// not a map, or an empty map, is a leaf.
DocumentData splitTransforms(const DocumentData& data, const FieldPath& base, std::vector<FieldTransform>& transforms,
                             std::vector<FieldPath>* leaves) {
    DocumentData plain;
    for (auto it = data.begin(); it != data.end(); ++it) {
        const FieldPath path = base.appending(it.key());
        if (const auto transform = FieldValue::from(it.value())) {
            transforms.push_back(transformFor(path, *transform));
            continue;
        }
        if (kindOf(it.value()) == Kind::map && !it.value().toMap().isEmpty()) {
            const size_t before = transforms.size();
            std::vector<FieldPath> nestedLeaves;
            const DocumentData nested = splitTransforms(it.value().toMap(), path, transforms, &nestedLeaves);
            // A map that held only transforms names no field of its own.
            if (!nested.isEmpty() || transforms.size() == before) {
                plain.insert(it.key(), nested);
            }
            if (leaves) {
                leaves->insert(leaves->end(), nestedLeaves.begin(), nestedLeaves.end());
            }
            continue;
        }
        plain.insert(it.key(), documentvalue::normalized(it.value()));
        if (leaves) {
            leaves->push_back(path);
        }
    }
    return plain;
}

CloudError invalid(const QString& message) {
    return databaseError(DatabaseErrorCode::invalidArgument, message);
}

std::optional<CloudError> checkDocument(const DocumentRef& document) {
    if (!document.isValid()) {
        return invalid(QStringLiteral("Invalid document path \"%1\"").arg(document.path()));
    }
    return std::nullopt;
}

// A write to an address that cannot be, or of data that cannot be stored.
std::optional<CloudError> checkWrite(const DocumentRef& document, const DocumentData& data) {
    if (auto error = checkDocument(document)) {
        return error;
    }
    if (auto error = documentvalue::validationError(data, true)) {
        return invalid(*error);
    }
    return std::nullopt;
}

}  // namespace

bool FieldTransform::operator==(const FieldTransform& other) const {
    return field == other.field && kind == other.kind && documentvalue::equal(QVariant(elements), QVariant(other.elements));
}

bool DocumentMutation::operator==(const DocumentMutation& other) const {
    return kind == other.kind && document == other.document && documentvalue::equal(fields, other.fields) &&
           updateMask == other.updateMask && transforms == other.transforms && precondition == other.precondition;
}

CloudResult<DocumentMutation> mutationForSet(const DocumentRef& document, const DocumentData& data, SetOptions options) {
    if (auto error = checkWrite(document, data)) {
        return *error;
    }
    DocumentMutation mutation;
    mutation.document = document;
    std::vector<FieldPath> leaves;
    mutation.fields = splitTransforms(data, FieldPath(), mutation.transforms, options.merge ? &leaves : nullptr);
    if (options.merge) {
        std::sort(leaves.begin(), leaves.end());
        mutation.updateMask = std::move(leaves);
    }
    return mutation;
}

CloudResult<DocumentMutation> mutationForUpdate(const DocumentRef& document, const DocumentData& data) {
    if (auto error = checkWrite(document, data)) {
        return *error;
    }
    DocumentMutation mutation;
    mutation.document = document;
    mutation.precondition.exists = true;
    std::vector<FieldPath> mask;
    std::vector<FieldPath> named;
    for (auto it = data.begin(); it != data.end(); ++it) {
        const auto path = FieldPath::fromDotted(it.key());
        if (!path) {
            return invalid(QStringLiteral("Invalid field path \"%1\"").arg(it.key()));
        }
        named.push_back(*path);
        if (const auto transform = FieldValue::from(it.value())) {
            mutation.transforms.push_back(transformFor(*path, *transform));
            continue;
        }
        QVariant value = documentvalue::normalized(it.value());
        if (kindOf(value) == Kind::map) {
            value = splitTransforms(value.toMap(), *path, mutation.transforms, nullptr);
        }
        setValueAt(mutation.fields, path->segments(), 0, value);
        mask.push_back(*path);
    }
    std::sort(named.begin(), named.end());
    for (size_t i = 1; i < named.size(); ++i) {
        if (named[i - 1].isPrefixOf(named[i])) {
            return invalid(QStringLiteral("Field \"%1\" is named twice").arg(named[i].dotted()));
        }
    }
    std::sort(mask.begin(), mask.end());
    mutation.updateMask = std::move(mask);
    return mutation;
}

CloudResult<DocumentMutation> mutationForDelete(const DocumentRef& document) {
    if (auto error = checkDocument(document)) {
        return *error;
    }
    DocumentMutation mutation;
    mutation.kind = DocumentMutation::Kind::remove;
    mutation.document = document;
    return mutation;
}

DocumentData applyMutation(const std::optional<DocumentData>& existing, const DocumentMutation& mutation) {
    DocumentData result;
    if (!mutation.updateMask) {
        result = mutation.fields;
    } else {
        result = existing.value_or(DocumentData());
        for (const FieldPath& path : *mutation.updateMask) {
            bool found = false;
            const QVariant value = documentvalue::valueAt(mutation.fields, path, &found);
            if (found) {
                setValueAt(result, path.segments(), 0, value);
            } else {
                removeValueAt(result, path.segments(), 0);
            }
        }
    }
    for (const FieldTransform& transform : mutation.transforms) {
        const QVariant current = documentvalue::valueAt(result, transform.field);
        QVariantList array = kindOf(current) == Kind::array ? current.toList() : QVariantList();
        auto contains = [&array](const QVariant& element) {
            return std::any_of(array.begin(), array.end(),
                               [&](const QVariant& item) { return documentvalue::equal(item, element); });
        };
        if (transform.kind == FieldTransform::Kind::appendMissingElements) {
            for (const QVariant& element : transform.elements) {
                if (!contains(element)) {
                    array.append(element);
                }
            }
        } else {
            array.removeIf([&](const QVariant& item) {
                return std::any_of(transform.elements.begin(), transform.elements.end(),
                                   [&](const QVariant& element) { return documentvalue::equal(item, element); });
            });
        }
        setValueAt(result, transform.field.segments(), 0, array);
    }
    return result;
}

template <typename T>
CloudResult<T> TransactionSession::read(const std::function<CloudResult<T>()>& fetch) {
    if (!mutations_.empty()) {
        const CloudError error = invalid(QStringLiteral("A transaction reads every document before it writes"));
        failure_ = failure_.value_or(error);
        return error;
    }
    CloudResult<T> result = fetch();
    if (!result) {
        failure_ = failure_.value_or(result.error());
    }
    return result;
}

CloudResult<DocumentSnapshot> TransactionSession::get(const DocumentRef& document) {
    CloudResult<DocumentSnapshot> result = read<DocumentSnapshot>([&] { return backend_.get(document, id_); });
    if (result) {
        readVersions_.emplace_back(document, result->exists ? result->updateTime : std::nullopt);
    }
    return result;
}

CloudResult<QuerySnapshot> TransactionSession::runQuery(const Query& query) {
    CloudResult<QuerySnapshot> result = read<QuerySnapshot>([&] { return backend_.runQuery(query, id_); });
    if (result) {
        for (const DocumentSnapshot& snapshot : result->documents) {
            readVersions_.emplace_back(snapshot.reference, snapshot.updateTime);
        }
    }
    return result;
}

void TransactionSession::write(CloudResult<DocumentMutation> mutation) {
    if (!mutation) {
        failure_ = failure_.value_or(mutation.error());
        return;
    }
    mutations_.push_back(std::move(mutation).value());
}

std::vector<DocumentMutation> TransactionSession::mutations() const {
    std::vector<DocumentMutation> pinned = mutations_;
    std::vector<DocumentRef> seen;
    for (DocumentMutation& mutation : pinned) {
        // Only the first write of a document is checked against what was read: later ones see that write.
        if (std::find(seen.begin(), seen.end(), mutation.document) != seen.end()) {
            continue;
        }
        seen.push_back(mutation.document);
        const auto read = std::find_if(readVersions_.begin(), readVersions_.end(),
                                       [&](const auto& entry) { return entry.first == mutation.document; });
        if (read == readVersions_.end()) {
            continue;
        }
        if (read->second) {
            mutation.precondition = Precondition{std::nullopt, read->second};
        } else if (mutation.precondition.isNone()) {
            mutation.precondition.exists = false;
        }
    }
    return pinned;
}

}  // namespace plumloft
