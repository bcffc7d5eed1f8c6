#pragma once

#include <QString>
#include <QUrl>
#include <memory>

#include "platform/analytics/analytics_clients.h"

namespace plumloft {

class HttpClient;

// The profile analytics service over its public ingestion API: events are queued and sent in batches to
// "<api>/track" every flush interval, profile properties to "<api>/engage" (the latest value of each key).
// The queue is kept in `queueFile` (bounded: the oldest events go first), so events not yet sent survive a
// quit. Without a project token nothing is queued or sent. Calls from any thread; the flush runs on the main
// run loop.
class ProfileAnalyticsHttpClient final : public ProfileAnalyticsClient {
public:
    struct Options {
        QUrl apiUrl = QUrl(QStringLiteral("https://api.mixpanel.com"));
        QString queueFile;
        int maxQueuedEvents = 1000;
        int batchSize = 50;
    };

    ProfileAnalyticsHttpClient(HttpClient& http, Options options);
    ~ProfileAnalyticsHttpClient() override;

    void initialize(const QString& token, double flushIntervalSeconds, bool trackAutomaticEvents) override;
    std::optional<QString> anonymousId() const override;
    void track(const QString& event, const std::optional<QVariantMap>& properties) override;
    void setProfileProperty(const QString& key, const QVariant& value) override;
    void identify(const QString& distinctId, bool useProfile) override;
    // Sends what is queued now (the timer calls it).
    void flush();

private:
    struct State;
    std::shared_ptr<State> state_;
};

// The self-hosted analytics service: its wire protocol is not public, so this client says once that it is
// unavailable and sends nothing.
class UnavailableSelfHostedAnalyticsClient final : public SelfHostedAnalyticsClient {
public:
    void initialize(const QString& clientId, const QString& clientSecret, const QString& apiAddress) override;
    void setGlobalProperties(const QVariantMap&) override {}
    void track(const QString&, const QVariantMap&) override {}
    void identify(const Profile&) override {}
};

}  // namespace plumloft
