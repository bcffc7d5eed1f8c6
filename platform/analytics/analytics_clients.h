#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

namespace plumloft {

// The profile analytics service: one profile per distinct user id. Implementations accept calls from any
// thread.
class ProfileAnalyticsClient {
public:
    virtual ~ProfileAnalyticsClient() = default;
    virtual void initialize(const QString& token, double flushIntervalSeconds, bool trackAutomaticEvents) = 0;
    // The id the client made for this installation and keeps across launches; absent when it has none.
    virtual std::optional<QString> anonymousId() const = 0;
    // Absent properties: the event is sent without any.
    virtual void track(const QString& event, const std::optional<QVariantMap>& properties) = 0;
    virtual void setProfileProperty(const QString& key, const QVariant& value) = 0;
    virtual void identify(const QString& distinctId, bool useProfile) = 0;
};

// The self-hosted analytics service. Implementations accept calls from any thread.
class SelfHostedAnalyticsClient {
public:
    struct Profile {
        QString profileId;
        QString firstName;
        QString lastName;
        QString email;
        QString avatar;
        QVariantMap properties;
    };

    virtual ~SelfHostedAnalyticsClient() = default;
    virtual void initialize(const QString& clientId, const QString& clientSecret, const QString& apiAddress) = 0;
    virtual void setGlobalProperties(const QVariantMap& properties) = 0;
    virtual void track(const QString& event, const QVariantMap& properties) = 0;
    virtual void identify(const Profile& profile) = 0;
};

// What both clients use when their service is not configured: nothing leaves the machine.
class OffProfileAnalyticsClient final : public ProfileAnalyticsClient {
public:
    void initialize(const QString&, double, bool) override {}
    std::optional<QString> anonymousId() const override { return std::nullopt; }
    void track(const QString&, const std::optional<QVariantMap>&) override {}
    void setProfileProperty(const QString&, const QVariant&) override {}
    void identify(const QString&, bool) override {}
};

class OffSelfHostedAnalyticsClient final : public SelfHostedAnalyticsClient {
public:
    void initialize(const QString&, const QString&, const QString&) override {}
    void setGlobalProperties(const QVariantMap&) override {}
    void track(const QString&, const QVariantMap&) override {}
    void identify(const Profile&) override {}
};

}  // namespace plumloft
