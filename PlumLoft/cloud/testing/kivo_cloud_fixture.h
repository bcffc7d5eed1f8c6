#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

#include "PlumLoft/cloud/kivo_database_service.h"
#include "PlumLoft/model/testing/kivo_test_support.h"
#include "platform/cloud/embedded_document_store.h"
#include "platform/cloud/testing/cloud_test_support.h"
#include "platform/cloud/testing/document_database_harness.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"

namespace plumloft::testing {

// The time of a ManualRunLoop's clock, which every write of the services under test carries.
inline constexpr qint64 kNow = 1'700'000'000;

// A small settings map as a push writes it.
inline QVariantMap kSomeSettings() {
    return QVariantMap{{QStringLiteral("radius"), QVariantMap{{QStringLiteral("mode"), QStringLiteral("inside")},
                                                              {QStringLiteral("customRangeMeters"), 2.4}}},
                       {QStringLiteral("control"),
                        QVariantMap{{QStringLiteral("isDisabled"), false}, {QStringLiteral("isDisabledUntil"), qint64{0}}}}};
}

// A database that passes every call on, counts reads and queries, and plays the other clients and failures a
// test needs: a hook that runs before the next transaction, and updates of one field that fail.
class ScriptedDatabase final : public DocumentDatabase {
public:
    explicit ScriptedDatabase(DocumentDatabase& inner) : inner_(inner) {}
    int reads() const { return reads_.load(); }
    int queries() const { return queries_.load(); }
    // Runs once, on the calling thread, just before the next transaction starts.
    void beforeNextTransaction(std::function<void()> hook) { beforeTransaction_ = std::move(hook); }
    // Updates that write this field fail as unavailable.
    void failUpdatesOf(const QString& field) { failingField_ = field; }
    // Reads of this document fail as unavailable.
    void failReadsOf(const DocumentRef& document) { failingRead_ = document; }
    // Listeners attached to this document fail as unavailable until another document (or none) is named.
    void failListenersOf(const DocumentRef& document) { failingListen_ = document; }
    int listens() const { return listens_.load(); }

    void getDocument(const DocumentRef& document, Completion<DocumentSnapshot> completion) override {
        ++reads_;
        if (failingRead_ == document) {
            RunLoop::main().post(
                [completion] { completion(databaseError(DatabaseErrorCode::unavailable, QStringLiteral("offline"))); });
            return;
        }
        inner_.getDocument(document, std::move(completion));
    }
    void getDocuments(const Query& query, Completion<QuerySnapshot> completion) override {
        ++queries_;
        inner_.getDocuments(query, std::move(completion));
    }
    void setData(const DocumentRef& document, const DocumentData& data, SetOptions options,
                 Completion<std::monostate> completion) override {
        inner_.setData(document, data, options, std::move(completion));
    }
    void updateData(const DocumentRef& document, const DocumentData& data, Completion<std::monostate> completion) override {
        if (!failingField_.isEmpty() && data.contains(failingField_)) {
            RunLoop::main().post(
                [completion] { completion(databaseError(DatabaseErrorCode::unavailable, QStringLiteral("offline"))); });
            return;
        }
        inner_.updateData(document, data, std::move(completion));
    }
    void deleteDocument(const DocumentRef& document, Completion<std::monostate> completion) override {
        inner_.deleteDocument(document, std::move(completion));
    }
    void runTransaction(TransactionBody body, Completion<QVariant> completion) override {
        if (auto hook = std::exchange(beforeTransaction_, nullptr)) {
            hook();
        }
        inner_.runTransaction(std::move(body), std::move(completion));
    }
    ListenerRegistration addSnapshotListener(const DocumentRef& document, DocumentListener listener) override {
        ++listens_;
        if (failingListen_ == document) {
            RunLoop::main().post(
                [listener] { listener(databaseError(DatabaseErrorCode::unavailable, QStringLiteral("offline"))); });
            return ListenerRegistration();
        }
        return inner_.addSnapshotListener(document, std::move(listener));
    }
    ListenerRegistration addSnapshotListener(const Query& query, QueryListener listener) override {
        return inner_.addSnapshotListener(query, std::move(listener));
    }

private:
    DocumentDatabase& inner_;
    std::atomic<int> reads_{0};
    std::atomic<int> queries_{0};
    std::function<void()> beforeTransaction_;
    QString failingField_;
    DocumentRef failingRead_;
    DocumentRef failingListen_;
    std::atomic<int> listens_{0};
};

// Runs an asynchronous operation to its completion and lets what it posted to the main loop run.
template <typename T>
T awaitValue(ManualRunLoop& loop, const std::function<void(std::function<void(T)>)>& start) {
    std::optional<T> value;
    start([&value](T result) { value.emplace(std::move(result)); });
    EXPECT_TRUE(pumpUntil(loop, [&] { return value.has_value(); })) << "the operation never completed";
    loop.runUntilIdle();
    return value ? std::move(*value) : T{};
}

// A database service over a harness, with a fresh home (the log is on), a manual run loop and the store at hand
// for seeding and inspecting documents.
class KivoDatabaseFixture : public ::testing::Test {
protected:
    using HarnessFactory = std::function<std::unique_ptr<DocumentDatabaseHarness>()>;

    explicit KivoDatabaseFixture(HarnessFactory factory) : factory_(std::move(factory)) {
        sharedDefaults().setBool(QStringLiteral("loggingActive"), true);
        resetStore();
    }

    // Starts over with an empty store.
    void resetStore() {
        database_.reset();
        harness_ = factory_();
        database_ = std::make_shared<ScriptedDatabase>(harness_->database());
        service_ = KivoDatabaseService(database_);
    }

    template <typename T>
    CloudResult<T> await(const std::function<void(std::function<void(CloudResult<T>)>)>& start) {
        return awaitResult<T>(loop_, start);
    }

    EmbeddedDocumentStore& store() { return harness_->store(); }
    void seed(const DocumentRef& document, const DocumentData& data) { ASSERT_TRUE(store().setDocument(document, data).ok()); }
    DocumentData stored(const DocumentRef& document) {
        return store().document(document).value_or(DocumentData{{QStringLiteral("missing"), true}});
    }
    void remove(const DocumentRef& document) {
        ASSERT_TRUE(await<std::monostate>([&](auto done) { database_->deleteDocument(document, done); }).ok());
    }
    void addUser(const QString& id, const char* first = "", const char* last = "") {
        seed(userRef(id), {{QStringLiteral("id"), id},
                           {QStringLiteral("firstName"), QString::fromUtf8(first)},
                           {QStringLiteral("lastName"), QString::fromUtf8(last)}});
    }
    // The documents the tests touch, for "nothing was written" checks.
    std::vector<std::optional<DocumentData>> snapshotAll() {
        std::vector<std::optional<DocumentData>> all{store().document(kivoRef())};
        for (const char* id : {"D1", "D2", "D3"}) {
            all.push_back(store().document(deviceRef(QString::fromLatin1(id))));
        }
        for (const char* id : {"U1", "U2", "U3"}) {
            all.push_back(store().document(userRef(QString::fromLatin1(id))));
        }
        return all;
    }
    bool logged(const char* text) const { return home_.readLog().contains(text); }

    static DocumentRef kivoRef() { return KivoDatabaseService::kivoDocument(QStringLiteral("K1")); }
    static DocumentRef deviceRef(const QString& id) { return KivoDatabaseService::deviceDocument(QStringLiteral("K1"), id); }
    static DocumentRef userRef(const QString& id) { return KivoDatabaseService::userDocument(id); }

    TemporaryHome home_;
    ManualRunLoop loop_{Date::fromSecondsSince1970(static_cast<TimeInterval>(kNow))};
    HarnessFactory factory_;
    std::unique_ptr<DocumentDatabaseHarness> harness_;
    std::shared_ptr<ScriptedDatabase> database_;
    KivoDatabaseService service_{nullptr};
};

}  // namespace plumloft::testing
