// The wire forms of the REST client, pinned to the shapes of the service's public REST reference (v1:
// Document, Value, Write with updateMask, updateTransforms and currentDocument, StructuredQuery, RunQuery
// responses, the error body). The loopback test server decodes with the same codec, so these fixtures are
// what keeps the server from drifting away from the real protocol.
#include "platform/cloud/document_rest_json.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

namespace plumloft {
namespace {

const QString kRoot = QStringLiteral("projects/demo/databases/(default)/documents");

QJsonObject object(const char* text) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.object();
}

TEST(DocumentRestJson, ADocumentOfTheReferenceDecodesWithItsValueKinds) {
    const QJsonObject fixture = object(R"({
      "name": "projects/demo/databases/(default)/documents/kivos/K1",
      "fields": {
        "displayName": {"stringValue": "Desk"},
        "settingsVersion": {"integerValue": "9007199254740993"},
        "radius": {"doubleValue": 2.5},
        "whole": {"doubleValue": 2},
        "public": {"booleanValue": true},
        "gone": {"nullValue": null},
        "memberUserIds": {"arrayValue": {"values": [{"stringValue": "u1"}, {"stringValue": "u2"}]}},
        "noMembers": {"arrayValue": {}},
        "status": {"mapValue": {"fields": {"streakStartDate": {"integerValue": "1700000000"}}}},
        "emptyMap": {"mapValue": {}},
        "seenAt": {"timestampValue": "2014-10-02T15:01:23.045123456Z"}
      },
      "createTime": "2014-10-02T15:01:23Z",
      "updateTime": "2014-10-02T15:01:23.045123456Z"
    })");
    const auto snapshot = documentrest::decodeDocument(kRoot, fixture);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->reference.path(), "kivos/K1");
    EXPECT_EQ(snapshot->data.value("settingsVersion").typeId(), QMetaType::LongLong);
    EXPECT_EQ(snapshot->data.value("settingsVersion").toLongLong(), 9007199254740993);
    EXPECT_EQ(snapshot->data.value("whole").typeId(), QMetaType::Double);
    EXPECT_FALSE(snapshot->data.value("gone").isValid());
    EXPECT_EQ(snapshot->data.value("memberUserIds").toList(), (QVariantList{"u1", "u2"}));
    EXPECT_TRUE(snapshot->data.value("noMembers").toList().isEmpty());
    EXPECT_EQ(snapshot->get("status.streakStartDate").toLongLong(), 1700000000);
    EXPECT_EQ(snapshot->data.value("emptyMap").typeId(), QMetaType::QVariantMap);
    EXPECT_EQ(snapshot->data.value("seenAt").toDateTime().toMSecsSinceEpoch(), 1412262083045);
    EXPECT_EQ(*snapshot->createTime, (Timestamp{1412262083, 0}));
    EXPECT_EQ(*snapshot->updateTime, (Timestamp{1412262083, 45123456}));
    EXPECT_EQ(snapshot->updateTime->toRfc3339(), "2014-10-02T15:01:23.045123456Z");

    // Written back, every value keeps its kind.
    const QJsonObject encoded = documentrest::encodeDocument(kRoot, *snapshot);
    const QJsonObject fields = encoded.value("fields").toObject();
    for (const char* key :
         {"displayName", "settingsVersion", "radius", "public", "gone", "memberUserIds", "noMembers", "status", "emptyMap"}) {
        EXPECT_EQ(fields.value(key), fixture.value("fields").toObject().value(key)) << key;
    }
    EXPECT_EQ(fields.value("whole").toObject().value("doubleValue").toDouble(), 2.0);
}

TEST(DocumentRestJson, WritesEncodeAsTheReferencesWriteObjects) {
    struct Case {
        const char* name;
        CloudResult<DocumentMutation> mutation;
        const char* fixture;
    };
    DocumentMutation pinned = mutationForUpdate(DocumentRef("kivos/K1"), {{"settings.radius.mode", "outside"},
                                                                          {"memberUserIds", FieldValue::arrayUnion({"u3"})},
                                                                          {"lock-type", "timer"}})
                                  .value();
    pinned.precondition = Precondition{std::nullopt, Timestamp{1412262083, 45123000}};
    const std::vector<Case> cases{
        {"a set replaces the document: no mask",
         mutationForSet(DocumentRef("pl_users/U1"), {{"id", "U1"}, {"friends", QVariantList()}}, {}),
         R"({"update": {"name": "projects/demo/databases/(default)/documents/pl_users/U1",
                        "fields": {"friends": {"arrayValue": {}}, "id": {"stringValue": "U1"}}}})"},
        {"a merge names its leaf fields in the mask",
         mutationForSet(DocumentRef("kivos/K1"), {{"updatedAt", 5}, {"status", QVariantMap{{"streakStartDate", 5}}}},
                        SetOptions{true}),
         R"({"update": {"name": "projects/demo/databases/(default)/documents/kivos/K1",
                        "fields": {"status": {"mapValue": {"fields": {"streakStartDate": {"integerValue": "5"}}}},
                                   "updatedAt": {"integerValue": "5"}}},
             "updateMask": {"fieldPaths": ["status.streakStartDate", "updatedAt"]}})"},
        {"an update: dotted mask, quoted names, transforms, a version precondition", pinned,
         R"({"update": {"name": "projects/demo/databases/(default)/documents/kivos/K1",
                        "fields": {"lock-type": {"stringValue": "timer"},
                                   "settings": {"mapValue": {"fields": {"radius": {"mapValue": {"fields": {"mode": {"stringValue": "outside"}}}}}}}}},
             "updateMask": {"fieldPaths": ["`lock-type`", "settings.radius.mode"]},
             "updateTransforms": [{"fieldPath": "memberUserIds", "appendMissingElements": {"values": [{"stringValue": "u3"}]}}],
             "currentDocument": {"updateTime": "2014-10-02T15:01:23.045123000Z"}})"},
        {"an array removal",
         mutationForUpdate(DocumentRef("pl_users/U1"), {{"kivoMemberships", FieldValue::arrayRemove({"K1"})}}),
         R"({"update": {"name": "projects/demo/databases/(default)/documents/pl_users/U1"},
             "updateMask": {"fieldPaths": []},
             "updateTransforms": [{"fieldPath": "kivoMemberships", "removeAllFromArray": {"values": [{"stringValue": "K1"}]}}],
             "currentDocument": {"exists": true}})"},
        {"a delete", mutationForDelete(DocumentRef("kivos/K1/userDevices/D1")),
         R"({"delete": "projects/demo/databases/(default)/documents/kivos/K1/userDevices/D1"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.mutation.ok());
        const QJsonObject expected = object(c.fixture);
        EXPECT_EQ(documentrest::encodeWrite(kRoot, c.mutation.value()), expected)
            << QJsonDocument(documentrest::encodeWrite(kRoot, c.mutation.value())).toJson().toStdString();
        const auto decoded = documentrest::decodeWrite(kRoot, expected);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(*decoded == c.mutation.value());
    }
}

TEST(DocumentRestJson, StructuredQueriesAndTheirAnswersFollowTheReference) {
    const Query query = Query(CollectionRef("kivos/K1/userDevices"))
                            .whereEqualTo("userId", "u1")
                            .whereIn("platform", {"ios", "macos"})
                            .limitedTo(10);
    const QJsonObject fixture = object(R"({
      "from": [{"collectionId": "userDevices"}],
      "where": {"compositeFilter": {"op": "AND", "filters": [
        {"fieldFilter": {"field": {"fieldPath": "userId"}, "op": "EQUAL", "value": {"stringValue": "u1"}}},
        {"fieldFilter": {"field": {"fieldPath": "platform"}, "op": "IN",
                         "value": {"arrayValue": {"values": [{"stringValue": "ios"}, {"stringValue": "macos"}]}}}}]}},
      "limit": 10
    })");
    EXPECT_EQ(documentrest::encodeStructuredQuery(query), fixture);
    const auto decoded = documentrest::decodeStructuredQuery(QStringLiteral("kivos/K1"), fixture);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(*decoded == query);

    const QJsonObject single = object(R"({"from": [{"collectionId": "pl_users"}],
      "where": {"fieldFilter": {"field": {"fieldPath": "firebaseUid"}, "op": "EQUAL", "value": {"stringValue": "f1"}}}, "limit": 1})");
    EXPECT_EQ(
        documentrest::encodeStructuredQuery(Query(CollectionRef("pl_users")).whereEqualTo("firebaseUid", "f1").limitedTo(1)),
        single);
    // The reference also allows the limit as a wrapper object.
    const auto wrapped =
        documentrest::decodeStructuredQuery({}, object(R"({"from": [{"collectionId": "pl_users"}], "limit": {"value": 3}})"));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->limit(), 3);
    EXPECT_FALSE(documentrest::decodeStructuredQuery({}, object(R"({"from": [{"collectionId": "x", "allDescendants": true}]})")));
}

TEST(DocumentRestJson, ErrorBodiesMapToTheDatabaseCodes) {
    struct Case {
        int status;
        const char* body;
        DatabaseErrorCode expected;
    };
    const std::vector<Case> cases{
        {409, R"({"error": {"code": 409, "message": "Transaction lock timeout.", "status": "ABORTED"}})",
         DatabaseErrorCode::aborted},
        {400, R"({"error": {"code": 400, "message": "no match", "status": "FAILED_PRECONDITION"}})",
         DatabaseErrorCode::failedPrecondition},
        {404, R"({"error": {"code": 404, "message": "No document to update", "status": "NOT_FOUND"}})",
         DatabaseErrorCode::notFound},
        {403, R"([{"error": {"code": 403, "message": "Missing or insufficient permissions.", "status": "PERMISSION_DENIED"}}])",
         DatabaseErrorCode::permissionDenied},
        {503, "<html>Service Unavailable</html>", DatabaseErrorCode::unavailable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const CloudError error = documentrest::decodeError(c.status, c.body);
        EXPECT_TRUE(isDatabaseError(error, c.expected)) << error.code;
    }
    const CloudError aborted = databaseError(DatabaseErrorCode::aborted, QStringLiteral("busy"));
    EXPECT_EQ(documentrest::encodeError(aborted), object(R"({"error": {"code": 409, "message": "busy", "status": "ABORTED"}})"));
}

TEST(DocumentRestJson, FieldPathsQuoteWhatIsNotASimpleName) {
    struct Case {
        QStringList segments;
        const char* text;
    };
    const std::vector<Case> cases{
        {{"settings", "radius"}, "settings.radius"},
        {{"lock-type"}, "`lock-type`"},
        {{"a.b", "c"}, "`a.b`.c"},
        {{"back`tick"}, "`back\\`tick`"},
        {{"9lives"}, "`9lives`"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(documentrest::encodeFieldPath(FieldPath(c.segments)), c.text);
        EXPECT_EQ(documentrest::decodeFieldPath(c.text), FieldPath(c.segments)) << c.text;
    }
    for (const char* bad : {"", "a..b", "`open", "`a`b", "a."}) {
        EXPECT_FALSE(documentrest::decodeFieldPath(bad)) << bad;
    }
}

}  // namespace
}  // namespace plumloft
