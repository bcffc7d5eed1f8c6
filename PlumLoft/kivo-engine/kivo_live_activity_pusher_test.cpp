#include "PlumLoft/kivo-engine/kivo_live_activity_pusher.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "PlumLoft/model/kivo.h"
#include "PlumLoft/model/testing/kivo_test_support.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/serial_queue.h"
#include "platform/foundation/testing/temporary_home.h"
#include "platform/network/fake_http_client.h"

namespace plumloft {
namespace {

constexpr double kNow = 1'772'449'200.0;

QVariantMap phone(double secondsAgo, const char* value = "inside", const char* token = "T", const char* bundle = "app.phone") {
    return {{QStringLiteral("platform"), QStringLiteral("ios")},
            {QStringLiteral("liveActivityToken"), QString::fromLatin1(token)},
            {QStringLiteral("liveActivityBundleId"), QString::fromLatin1(bundle)},
            {QStringLiteral("status"), QVariantMap{{QStringLiteral("value"), QString::fromLatin1(value)},
                                                   {QStringLiteral("lastSeen"), kNow - secondsAgo}}}};
}

TEST(KivoLiveActivityTargetTest, OnlyPhonesAtTheKivoSeenInTheLastFiveMinutesQualify) {
    struct Case {
        const char* name;
        QString deviceId;
        QVariantMap fields;
        bool qualifies;
    };
    QVariantMap android = phone(10);
    android[QStringLiteral("platform")] = QStringLiteral("android");
    const Case cases[] = {
        {"seen 299 s ago", QStringLiteral("P"), phone(299), true},
        {"seen 300 s ago", QStringLiteral("P"), phone(300), false},
        {"seen just now by a clock 5 s ahead of ours", QStringLiteral("P"), phone(-5), true},
        {"outside", QStringLiteral("P"), phone(10, "outside"), false},
        {"no token", QStringLiteral("P"), phone(10, "inside", ""), false},
        {"no bundle id", QStringLiteral("P"), phone(10, "inside", "T", ""), false},
        {"not a phone", QStringLiteral("P"), android, false},
        {"this computer", QStringLiteral("ME"), phone(10), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(liveActivityTarget(c.deviceId, c.fields, QStringLiteral("ME"), Date::fromSecondsSince1970(kNow)).has_value(),
                  c.qualifies)
            << c.name;
    }
}

class KivoLiveActivityPusherTest : public ::testing::Test {
protected:
    KivoLiveActivityPusher::Environment environment(QUrl endpoint) {
        KivoLiveActivityPusher::Environment env;
        env.http = &http_;
        env.endpoint = std::move(endpoint);
        env.thisDeviceId = QStringLiteral("ME");
        env.fetchDevices = [this](const QString&, std::function<void(CloudResult<KivoLiveActivityPusher::Devices>)> done) {
            done(devices_);
        };
        env.identityToken = [] { return CloudResult<QString>(QStringLiteral("ID-TOKEN")); };
        env.worker = &worker_;
        return env;
    }
    void settle() {
        worker_.sync([] {});
        loop_.runUntilIdle();
    }
    static Kivo desk() {
        Kivo kivo = testing::makeKivo(QStringLiteral("PL-1"));
        kivo.name = QStringLiteral("Desk");
        return kivo;
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_{Date::fromSecondsSince1970(kNow)};
    SerialQueue worker_{"test.live-activity"};
    FakeHttpClient http_;
    CloudResult<KivoLiveActivityPusher::Devices> devices_ = KivoLiveActivityPusher::Devices{};
};

TEST_F(KivoLiveActivityPusherTest, EachQualifyingPhoneGetsOneAuthorisedRequestAndTheLogCountsDeliveries) {
    devices_ = KivoLiveActivityPusher::Devices{{QStringLiteral("P1"), phone(10)},
                                               {QStringLiteral("P2"), phone(20, "inside", "T2")},
                                               {QStringLiteral("P3"), phone(10, "outside")},
                                               {QStringLiteral("ME"), phone(1)}};
    http_.setResponder([](const HttpRequest& request) {
        HttpResponse response;
        response.statusCode = 200;
        response.body = request.body.contains("\"T2\"") ? "{\"success\":false}" : "{\"success\":true}";
        return std::optional(response);
    });
    KivoLiveActivityPusher pusher(environment(QUrl(QStringLiteral("https://functions.example/startUnlockLiveActivity"))));
    const KivoFocusSession session = testing::session("S1", qint64(kNow), qint64(kNow) + 1500);
    pusher.notify(desk(), session, true, Date::fromSecondsSince1970(kNow));
    settle();

    ASSERT_EQ(http_.sentRequests().size(), 2u);
    const HttpRequest& first = http_.sentRequests()[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_TRUE(first.headers.contains(qMakePair(QByteArray("Authorization"), QByteArray("Bearer ID-TOKEN"))));
    const QJsonObject body = QJsonDocument::fromJson(first.body).object();
    EXPECT_EQ(body.value(QStringLiteral("alertBody")).toString(), QStringLiteral("Focus is over."));
    EXPECT_EQ(body.value(QStringLiteral("staleDate")).toDouble(), kNow + 60);
    EXPECT_EQ(body.value(QStringLiteral("contentState")).toObject().value(QStringLiteral("phase")).toString(),
              QStringLiteral("ended"));
    const QJsonObject second = QJsonDocument::fromJson(http_.sentRequests()[1].body).object();
    EXPECT_NE(body.value(QStringLiteral("activityAttributes")).toObject().value(QStringLiteral("id")),
              second.value(QStringLiteral("activityAttributes")).toObject().value(QStringLiteral("id")));
    EXPECT_TRUE(home_.readLog().contains("Focus: PL-1 end sent to 1 of 2 phone(s)"));

    pusher.notify(desk(), session, false, Date::fromSecondsSince1970(kNow));
    settle();
    const QJsonObject start = QJsonDocument::fromJson(http_.sentRequests()[2].body).object();
    EXPECT_EQ(start.value(QStringLiteral("alertBody")).toString(), QStringLiteral("Desk"));
    EXPECT_EQ(start.value(QStringLiteral("staleDate")).toDouble(), kNow + 1500);
}

TEST_F(KivoLiveActivityPusherTest, NoPhoneNoEndpointOrNoDevicesSendNothing) {
    KivoLiveActivityPusher pusher(environment(QUrl(QStringLiteral("https://functions.example/startUnlockLiveActivity"))));
    const KivoFocusSession session = testing::session("S1", qint64(kNow), qint64(kNow) + 1500);
    pusher.notify(desk(), session, false, Date::fromSecondsSince1970(kNow));
    settle();
    EXPECT_TRUE(home_.readLog().contains("Focus: PL-1 countdown sent to 0 of 0 phone(s)"));

    devices_ = CloudError{QStringLiteral("db"), 7, QStringLiteral("offline")};
    pusher.notify(desk(), session, false, Date::fromSecondsSince1970(kNow));
    settle();
    EXPECT_TRUE(home_.readLog().contains("Focus: PL-1 devices not read: offline"));

    devices_ = KivoLiveActivityPusher::Devices{{QStringLiteral("P1"), phone(10)}};
    KivoLiveActivityPusher off(environment(QUrl()));
    off.notify(desk(), session, false, Date::fromSecondsSince1970(kNow));
    settle();
    EXPECT_TRUE(http_.sentRequests().empty());
}

}  // namespace
}  // namespace plumloft
