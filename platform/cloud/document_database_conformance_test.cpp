// One suite for every backend of the document database: what its users rely on must hold for the embedded
// store and for the REST client talking to the loopback test server alike.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <atomic>

#include "platform/cloud/document_database.h"
#include "platform/cloud/embedded_document_store.h"
#include "platform/cloud/testing/cloud_test_support.h"
#include "platform/cloud/testing/document_database_harness.h"
#include "platform/foundation/manual_run_loop.h"

namespace plumloft {
namespace {

using testing::awaitResult;
using testing::HarnessFactory;

const DocumentRef kUser(QStringLiteral("pl_users/U1"));
const DocumentRef kKivo(QStringLiteral("kivos/K1"));

class DocumentDatabaseConformance : public ::testing::TestWithParam<HarnessFactory> {
protected:
    void SetUp() override { harness_ = GetParam().make(); }
    void TearDown() override { harness_.reset(); }

    DocumentDatabase& db() { return harness_->database(); }
    EmbeddedDocumentStore& store() { return harness_->store(); }

    CloudResult<DocumentSnapshot> get(const DocumentRef& document) {
        return awaitResult<DocumentSnapshot>(loop_, [&](auto done) { db().getDocument(document, done); });
    }
    CloudResult<QuerySnapshot> query(const Query& query) {
        return awaitResult<QuerySnapshot>(loop_, [&](auto done) { db().getDocuments(query, done); });
    }
    CloudStatus set(const DocumentRef& document, const DocumentData& data, bool merge = false) {
        return awaitResult<std::monostate>(loop_, [&](auto done) { db().setData(document, data, SetOptions{merge}, done); });
    }
    CloudStatus update(const DocumentRef& document, const DocumentData& data) {
        return awaitResult<std::monostate>(loop_, [&](auto done) { db().updateData(document, data, done); });
    }
    CloudStatus remove(const DocumentRef& document) {
        return awaitResult<std::monostate>(loop_, [&](auto done) { db().deleteDocument(document, done); });
    }
    CloudResult<QVariant> transact(TransactionBody body) {
        return awaitResult<QVariant>(loop_, [&](auto done) { db().runTransaction(body, done); });
    }
    DocumentData stored(const DocumentRef& document) {
        return store().document(document).value_or(DocumentData{{"missing", true}});
    }
    static QStringList ids(const QuerySnapshot& snapshot) {
        QStringList result;
        for (const DocumentSnapshot& document : snapshot.documents) {
            result.append(document.documentID());
        }
        return result;
    }

    ManualRunLoop loop_;
    std::unique_ptr<testing::DocumentDatabaseHarness> harness_;
};

TEST_P(DocumentDatabaseConformance, ReadsKeepEveryKindOfValueAndTheDocumentTimes) {
    const auto missing = get(kUser);
    ASSERT_TRUE(missing.ok()) << missing.error().description.toStdString();
    EXPECT_FALSE(missing->exists);
    EXPECT_TRUE(missing->data.isEmpty());

    const DocumentData data{{"name", "Ann"},
                            {"count", qint64(9007199254740993)},
                            {"ratio", 1.5},
                            {"whole", 2.0},
                            {"flag", true},
                            {"nothing", QVariant()},
                            {"tags", QVariantList{"a", 1, false}},
                            {"nested", QVariantMap{{"inner", QVariantMap{{"deep", "x"}}}, {"empty", QVariantMap()}}},
                            {"emptyList", QVariantList()}};
    ASSERT_TRUE(set(kUser, data).ok());
    const auto first = get(kUser);
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(first->exists);
    EXPECT_EQ(first->documentID(), "U1");
    EXPECT_TRUE(documentvalue::equal(first->data, data));
    EXPECT_EQ(first->data.value("count").typeId(), QMetaType::LongLong);
    EXPECT_EQ(first->data.value("count").toLongLong(), 9007199254740993);
    EXPECT_EQ(first->data.value("whole").typeId(), QMetaType::Double) << "a double that is whole stays a double";
    EXPECT_EQ(first->get("nested.inner.deep").toString(), "x");
    ASSERT_TRUE(first->createTime && first->updateTime);

    ASSERT_TRUE(update(kUser, {{"name", "Bea"}}).ok());
    const auto second = get(kUser);
    EXPECT_EQ(second->createTime, first->createTime);
    EXPECT_GT(*second->updateTime, *first->updateTime);
}

TEST_P(DocumentDatabaseConformance, WritesChangeExactlyTheFieldsTheyName) {
    const DocumentData kivo{{"displayName", "Desk"},
                            {"memberUserIds", QVariantList{"u1", "u2"}},
                            {"settings", QVariantMap{{"radius", QVariantMap{{"mode", "inside"}, {"customRangeMeters", 2.5}}},
                                                     {"sharing", QVariantMap{{"publicMode", true}}}}}};
    struct Case {
        const char* name;
        bool existing;
        std::function<void(DocumentDatabase&, DocumentDatabase::Completion<std::monostate>)> write;
        DocumentData expected;
    };
    const std::vector<Case> cases{
        {"set replaces the whole document",
         true,
         [](auto& db, auto done) {
             db.setData(kKivo, {{"displayName", "Den"}}, {}, done);
         },
         {{"displayName", "Den"}}},
        {"set with merge keeps other fields and merges nested maps",
         true,
         [](auto& db, auto done) {
             db.setData(kKivo, {{"settings", QVariantMap{{"radius", QVariantMap{{"mode", "outside"}}}}}, {"updatedAt", 7}},
                        SetOptions{true}, done);
         },
         {{"displayName", "Desk"},
          {"memberUserIds", QVariantList{"u1", "u2"}},
          {"updatedAt", 7},
          {"settings", QVariantMap{{"radius", QVariantMap{{"mode", "outside"}, {"customRangeMeters", 2.5}}},
                                   {"sharing", QVariantMap{{"publicMode", true}}}}}}},
        {"set with merge creates a missing document",
         false,
         [](auto& db, auto done) {
             db.setData(kKivo, {{"a", QVariantMap{{"b", 1}}}}, SetOptions{true}, done);
         },
         {{"a", QVariantMap{{"b", 1}}}}},
        {"a dotted update changes one nested field",
         true,
         [](auto& db, auto done) {
             db.updateData(kKivo, {{"settings.radius.mode", "outside"}}, done);
         },
         {{"displayName", "Desk"},
          {"memberUserIds", QVariantList{"u1", "u2"}},
          {"settings", QVariantMap{{"radius", QVariantMap{{"mode", "outside"}, {"customRangeMeters", 2.5}}},
                                   {"sharing", QVariantMap{{"publicMode", true}}}}}}},
        {"an update with a map value replaces that map",
         true,
         [](auto& db, auto done) {
             db.updateData(kKivo, {{"settings", QVariantMap{{"control", QVariantMap{{"isDisabled", false}}}}}}, done);
         },
         {{"displayName", "Desk"},
          {"memberUserIds", QVariantList{"u1", "u2"}},
          {"settings", QVariantMap{{"control", QVariantMap{{"isDisabled", false}}}}}}},
        {"a dotted update through a missing map creates it",
         true,
         [](auto& db, auto done) {
             db.updateData(kKivo, {{"status.streakStartDate", 100}}, done);
         },
         {{"displayName", "Desk"},
          {"memberUserIds", QVariantList{"u1", "u2"}},
          {"status", QVariantMap{{"streakStartDate", 100}}},
          {"settings", QVariantMap{{"radius", QVariantMap{{"mode", "inside"}, {"customRangeMeters", 2.5}}},
                                   {"sharing", QVariantMap{{"publicMode", true}}}}}}},
        {"array union appends only what is missing",
         true,
         [](auto& db, auto done) {
             db.updateData(kKivo, {{"memberUserIds", FieldValue::arrayUnion({"u2", "u3", "u3"})}}, done);
         },
         {{"displayName", "Desk"}, {"memberUserIds", QVariantList{"u1", "u2", "u3"}}, {"settings", kivo.value("settings")}}},
        {"array removal removes every copy",
         true,
         [](auto& db, auto done) {
             db.updateData(kKivo, {{"memberUserIds", FieldValue::arrayRemove({"u1", "u9"})}}, done);
         },
         {{"displayName", "Desk"}, {"memberUserIds", QVariantList{"u2"}}, {"settings", kivo.value("settings")}}},
        {"array union on a missing field creates the array; removal on a non-array empties it",
         true,
         [](auto& db, auto done) {
             db.updateData(kKivo,
                           {{"kivoMemberships", FieldValue::arrayUnion({"K1"})}, {"displayName", FieldValue::arrayRemove({"x"})}},
                           done);
         },
         {{"displayName", QVariantList()},
          {"kivoMemberships", QVariantList{"K1"}},
          {"memberUserIds", QVariantList{"u1", "u2"}},
          {"settings", kivo.value("settings")}}},
        {"array union compares numbers by value",
         true,
         [](auto& db, auto done) {
             db.setData(kKivo, {{"n", QVariantList{1, 2.5}}}, {}, done);
         },
         {{"n", QVariantList{1, 2.5}}}},
        {"transforms inside a merged map",
         true,
         [](auto& db, auto done) {
             db.setData(kKivo, {{"updatedAt", 3}, {"members", QVariantMap{{"ids", FieldValue::arrayUnion({"u7"})}}}},
                        SetOptions{true}, done);
         },
         {{"displayName", "Desk"},
          {"memberUserIds", QVariantList{"u1", "u2"}},
          {"updatedAt", 3},
          {"members", QVariantMap{{"ids", QVariantList{"u7"}}}},
          {"settings", kivo.value("settings")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(remove(kKivo).ok());
        if (c.existing) {
            ASSERT_TRUE(store().setDocument(kKivo, kivo).ok());
        }
        const CloudStatus status = awaitResult<std::monostate>(loop_, [&](auto done) { c.write(db(), done); });
        ASSERT_TRUE(status.ok()) << status.error().description.toStdString();
        EXPECT_TRUE(documentvalue::equal(stored(kKivo), c.expected))
            << QJsonDocument(QJsonObject::fromVariantMap(stored(kKivo))).toJson().toStdString();
    }

    ASSERT_TRUE(store().setDocument(kKivo, {{"n", QVariantList{1, 2.5}}}).ok());
    ASSERT_TRUE(update(kKivo, {{"n", FieldValue::arrayUnion({1.0, 2.5, 3})}}).ok());
    EXPECT_TRUE(documentvalue::equal(stored(kKivo).value("n"), QVariantList{1, 2.5, 3}));
}

TEST_P(DocumentDatabaseConformance, WritesThatCannotApplyFailAndChangeNothing) {
    const auto missingUpdate = update(kUser, {{"name", "x"}});
    ASSERT_FALSE(missingUpdate.ok());
    EXPECT_TRUE(isDatabaseError(missingUpdate.error(), DatabaseErrorCode::notFound));
    EXPECT_FALSE(store().document(kUser));

    struct Case {
        const char* name;
        std::function<void(DocumentDatabase&, DocumentDatabase::Completion<std::monostate>)> write;
    };
    const std::vector<Case> invalid{
        {"a path with an odd number of segments",
         [](auto& db, auto done) {
             db.setData(DocumentRef("pl_users"), {{"a", 1}}, {}, done);
         }},
        {"an empty document id",
         [](auto& db, auto done) {
             db.setData(DocumentRef("pl_users/"), {{"a", 1}}, {}, done);
         }},
        {"an empty segment in a dotted path",
         [](auto& db, auto done) {
             db.updateData(kKivo, {{"a..b", 1}}, done);
         }},
        {"a field named twice",
         [](auto& db, auto done) {
             db.updateData(kKivo, {{"a", 1}, {"a.b", 2}}, done);
         }},
        {"an array inside an array",
         [](auto& db, auto done) {
             // Spelled out: a list braced around one list is that list itself to some compilers.
             db.setData(kKivo, {{"a", QVariantList{QVariant(QVariantList{1})}}}, {}, done);
         }},
        {"a transform inside an array",
         [](auto& db, auto done) {
             db.setData(kKivo, {{"a", QVariantList{FieldValue::arrayUnion({1})}}}, {}, done);
         }},
        {"a value of no stored kind",
         [](auto& db, auto done) {
             db.setData(kKivo, {{"a", QVariant::fromValue(QPoint(1, 2))}}, {}, done);
         }},
    };
    ASSERT_TRUE(store().setDocument(kKivo, {{"a", QVariantMap{{"b", 1}}}}).ok());
    for (const Case& c : invalid) {
        SCOPED_TRACE(c.name);
        const CloudStatus status = awaitResult<std::monostate>(loop_, [&](auto done) { c.write(db(), done); });
        ASSERT_FALSE(status.ok());
        EXPECT_TRUE(isDatabaseError(status.error(), DatabaseErrorCode::invalidArgument))
            << status.error().description.toStdString();
    }
    EXPECT_TRUE(documentvalue::equal(stored(kKivo), {{"a", QVariantMap{{"b", 1}}}}));

    ASSERT_TRUE(remove(kKivo).ok());
    EXPECT_FALSE(store().document(kKivo));
    EXPECT_TRUE(remove(kKivo).ok()) << "deleting a missing document succeeds";
}

TEST_P(DocumentDatabaseConformance, QueriesFilterByEqualityAndMembershipInIdOrder) {
    const CollectionRef users(QStringLiteral("pl_users"));
    ASSERT_TRUE(
        store().setDocument(users.document("c"), {{"firebaseUid", "f1"}, {"age", 30}, {"p", QVariantMap{{"k", "x"}}}}).ok());
    ASSERT_TRUE(store().setDocument(users.document("a"), {{"firebaseUid", "f1"}, {"age", 30.0}}).ok());
    ASSERT_TRUE(store().setDocument(users.document("b"), {{"firebaseUid", "f2"}, {"age", 41}}).ok());
    ASSERT_TRUE(store().setDocument(users.document("d"), {{"other", true}}).ok());
    ASSERT_TRUE(store().setDocument(DocumentRef("kivos/K1/userDevices/a"), {{"firebaseUid", "f1"}}).ok());

    struct Case {
        const char* name;
        Query query;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"equality", Query(users).whereEqualTo("firebaseUid", "f1"), {"a", "c"}},
        {"equality with a limit", Query(users).whereEqualTo("firebaseUid", "f1").limitedTo(1), {"a"}},
        {"a whole number equals the same double", Query(users).whereEqualTo("age", 30), {"a", "c"}},
        {"membership", Query(users).whereIn("firebaseUid", {"f2", "f9"}), {"b"}},
        {"two filters", Query(users).whereEqualTo("firebaseUid", "f1").whereIn("age", {30, 41}), {"a", "c"}},
        {"a nested field", Query(users).whereEqualTo("p.k", "x"), {"c"}},
        {"no filter lists the collection", Query(users), {"a", "b", "c", "d"}},
        {"a subcollection", Query(CollectionRef("kivos/K1/userDevices")), {"a"}},
        {"no match", Query(users).whereEqualTo("firebaseUid", "nobody"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = query(c.query);
        ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
        EXPECT_EQ(ids(result.value()), c.expected);
    }

    QVariantList eleven;
    for (int i = 0; i < 11; ++i) {
        eleven.append(QString::number(i));
    }
    const auto tooMany = query(Query(users).whereIn("firebaseUid", eleven));
    ASSERT_FALSE(tooMany.ok());
    EXPECT_TRUE(isDatabaseError(tooMany.error(), DatabaseErrorCode::invalidArgument));
}

TEST_P(DocumentDatabaseConformance, TransactionsReadThenWriteAndReturnTheBodysValue) {
    ASSERT_TRUE(store().setDocument(kKivo, {{"settingsVersion", 4}}).ok());
    const auto result = transact([](Transaction& transaction, std::optional<CloudError>& error) -> std::optional<QVariant> {
        const auto kivo = transaction.getDocument(kKivo);
        if (!kivo) {
            error = kivo.error();
            return std::nullopt;
        }
        const qint64 next = kivo->get("settingsVersion").toLongLong() + 1;
        transaction.updateData(kKivo, {{"settingsVersion", next}});
        transaction.setData(DocumentRef("kivos/K1/userDevices/D1"), {{"userId", "u1"}});
        return QVariant(next);
    });
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    EXPECT_EQ(result->toLongLong(), 5);
    EXPECT_EQ(stored(kKivo).value("settingsVersion").toLongLong(), 5);
    EXPECT_EQ(stored(DocumentRef("kivos/K1/userDevices/D1")).value("userId").toString(), "u1");
    EXPECT_EQ(store().openTransactionCountForTesting(), 0u);
}

TEST_P(DocumentDatabaseConformance, ARefusingBodyWritesNothingAndItsErrorReachesTheCaller) {
    ASSERT_TRUE(store().setDocument(kKivo, {{"ownerUserIds", QVariantList{"u1"}}}).ok());
    const CloudError refusal{QStringLiteral("KivoDatabaseError"), 1, QStringLiteral("This Kivo is already claimed.")};
    const auto result = transact([&](Transaction& transaction, std::optional<CloudError>& error) -> std::optional<QVariant> {
        transaction.getDocument(kKivo);
        transaction.setData(kKivo, {{"ownerUserIds", QVariantList{"u2"}}});
        error = refusal;
        return std::nullopt;
    });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), refusal);
    EXPECT_TRUE(documentvalue::equal(stored(kKivo), {{"ownerUserIds", QVariantList{"u1"}}}));
    EXPECT_EQ(store().openTransactionCountForTesting(), 0u) << "the transaction was rolled back";

    const auto readAfterWrite = transact([](Transaction& transaction, std::optional<CloudError>&) -> std::optional<QVariant> {
        transaction.setData(kKivo, {{"x", 1}});
        transaction.getDocument(kUser);
        return QVariant(true);
    });
    ASSERT_FALSE(readAfterWrite.ok());
    EXPECT_TRUE(isDatabaseError(readAfterWrite.error(), DatabaseErrorCode::invalidArgument));
    EXPECT_FALSE(stored(kKivo).contains("x"));
}

TEST_P(DocumentDatabaseConformance, AConflictingWriteMakesTheBodyRunAgainOnFreshData) {
    ASSERT_TRUE(store().setDocument(kKivo, {{"count", 1}}).ok());
    std::atomic<int> runs{0};
    const auto result = transact([&](Transaction& transaction, std::optional<CloudError>& error) -> std::optional<QVariant> {
        const auto kivo = transaction.getDocument(kKivo);
        if (!kivo) {
            error = kivo.error();
            return std::nullopt;
        }
        if (runs++ == 0) {
            // Another client writes between this read and the commit.
            EXPECT_TRUE(store().setDocument(kKivo, {{"count", 10}}).ok());
        }
        transaction.updateData(kKivo, {{"count", kivo->get("count").toLongLong() + 1}});
        return kivo->get("count");
    });
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    EXPECT_EQ(runs.load(), 2);
    EXPECT_EQ(result->toLongLong(), 10);
    EXPECT_EQ(stored(kKivo).value("count").toLongLong(), 11);
}

TEST_P(DocumentDatabaseConformance, AQueryReadInATransactionConflictsWithADocumentThatNewlyMatches) {
    // Create-if-none: a document created elsewhere between the lookup and the create must not be duplicated.
    const CollectionRef users(QStringLiteral("pl_users"));
    std::atomic<int> runs{0};
    const auto result = transact([&](Transaction& transaction, std::optional<CloudError>& error) -> std::optional<QVariant> {
        const auto found = transaction.getDocuments(Query(users).whereEqualTo("firebaseUid", "f1"));
        if (!found) {
            error = found.error();
            return std::nullopt;
        }
        if (!found->isEmpty()) {
            return QVariant(found->documents.front().documentID());
        }
        if (runs++ == 0) {
            EXPECT_TRUE(store().setDocument(users.document("phone"), {{"firebaseUid", "f1"}}).ok());
        }
        transaction.setData(users.document("mac"), {{"firebaseUid", "f1"}});
        return QVariant(QStringLiteral("mac"));
    });
    ASSERT_TRUE(result.ok()) << result.error().description.toStdString();
    EXPECT_EQ(result->toString(), "phone");
    EXPECT_FALSE(store().document(users.document("mac")));
}

TEST_P(DocumentDatabaseConformance, ATransactionThatKeepsCollidingGivesUpAsAborted) {
    ASSERT_TRUE(store().setDocument(kKivo, {{"count", 0}}).ok());
    std::atomic<int> runs{0};
    const auto result = transact([&](Transaction& transaction, std::optional<CloudError>&) -> std::optional<QVariant> {
        transaction.getDocument(kKivo);
        EXPECT_TRUE(store().setDocument(kKivo, {{"count", ++runs}}).ok());
        transaction.updateData(kKivo, {{"count", -1}});
        return std::nullopt;
    });
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(isDatabaseError(result.error(), DatabaseErrorCode::aborted));
    EXPECT_EQ(runs.load(), 5);
    EXPECT_EQ(stored(kKivo).value("count").toLongLong(), 5);
}

TEST_P(DocumentDatabaseConformance, ListenersGetTheCurrentStateThenOnlyChangesUntilRemoved) {
    std::vector<CloudResult<DocumentSnapshot>> documentEvents;
    std::vector<CloudResult<QuerySnapshot>> queryEvents;
    ListenerRegistration documentListener =
        db().addSnapshotListener(kKivo, [&](const CloudResult<DocumentSnapshot>& event) { documentEvents.push_back(event); });
    ListenerRegistration queryListener =
        db().addSnapshotListener(Query(CollectionRef("kivos/K1/userDevices")).whereEqualTo("userId", "u1"),
                                 [&](const CloudResult<QuerySnapshot>& event) { queryEvents.push_back(event); });
    ASSERT_TRUE(testing::pumpUntil(loop_, [&] { return documentEvents.size() == 1 && queryEvents.size() == 1; }));
    EXPECT_FALSE(documentEvents[0]->exists);
    EXPECT_TRUE(queryEvents[0]->isEmpty());

    ASSERT_TRUE(set(kKivo, {{"displayName", "Desk"}}).ok());
    ASSERT_TRUE(testing::pumpUntil(loop_, [&] { return documentEvents.size() == 2; }));
    EXPECT_EQ(documentEvents[1]->get("displayName").toString(), "Desk");

    // Another client's writes: one the listeners care about, then ones they do not.
    ASSERT_TRUE(store().setDocument(DocumentRef("kivos/K1/userDevices/D1"), {{"userId", "u1"}}).ok());
    ASSERT_TRUE(store().setDocument(DocumentRef("kivos/K1/userDevices/D2"), {{"userId", "u2"}}).ok());
    ASSERT_TRUE(store().setDocument(DocumentRef("kivos/K2"), {{"displayName", "Other"}}).ok());
    harness_->settle(loop_);
    ASSERT_TRUE(testing::pumpUntil(loop_, [&] { return queryEvents.size() >= 2; }));
    harness_->settle(loop_);
    EXPECT_EQ(documentEvents.size(), 2u);
    ASSERT_EQ(queryEvents.size(), 2u);
    EXPECT_EQ(ids(queryEvents[1].value()), QStringList{"D1"});

    documentListener.remove();
    ASSERT_TRUE(store().setDocument(kKivo, {{"displayName", "Den"}}).ok());
    harness_->settle(loop_);
    EXPECT_EQ(documentEvents.size(), 2u) << "a removed listener hears nothing more";
}

INSTANTIATE_TEST_SUITE_P(Backends, DocumentDatabaseConformance,
                         ::testing::Values(HarnessFactory{QStringLiteral("Embedded"), testing::makeEmbeddedHarness},
                                           HarnessFactory{QStringLiteral("Rest"), testing::makeRestHarness}),
                         [](const ::testing::TestParamInfo<HarnessFactory>& info) { return info.param.name.toStdString(); });

}  // namespace
}  // namespace plumloft
