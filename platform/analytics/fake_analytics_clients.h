#pragma once

#include <mutex>
#include <vector>

#include "platform/analytics/analytics_clients.h"

namespace plumloft {

struct TrackedEvent {
    QString name;
    std::optional<QVariantMap> properties;
};

// The names of `events`, in order: what most tests compare.
inline std::vector<QString> eventNames(const std::vector<TrackedEvent>& events) {
    std::vector<QString> names;
    for (const TrackedEvent& event : events) {
        names.push_back(event.name);
    }
    return names;
}

class FakeProfileAnalyticsClient final : public ProfileAnalyticsClient {
public:
    void initialize(const QString& token, double flushInterval, bool automaticEvents) override {
        std::lock_guard lock(mutex_);
        token_ = token;
        flushInterval_ = flushInterval;
        automaticEvents_ = automaticEvents;
    }
    std::optional<QString> anonymousId() const override {
        std::lock_guard lock(mutex_);
        return anonymousId_;
    }
    void track(const QString& event, const std::optional<QVariantMap>& properties) override {
        std::lock_guard lock(mutex_);
        events_.push_back({event, properties});
    }
    void setProfileProperty(const QString& key, const QVariant& value) override {
        std::lock_guard lock(mutex_);
        profile_.insert(key, value);
    }
    void identify(const QString& distinctId, bool useProfile) override {
        std::lock_guard lock(mutex_);
        identified_ = distinctId;
        useProfile_ = useProfile;
    }

    void setAnonymousId(std::optional<QString> id) {
        std::lock_guard lock(mutex_);
        anonymousId_ = std::move(id);
    }
    std::vector<TrackedEvent> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    QVariantMap profile() const {
        std::lock_guard lock(mutex_);
        return profile_;
    }
    QString identified() const {
        std::lock_guard lock(mutex_);
        return identified_;
    }
    QString token() const {
        std::lock_guard lock(mutex_);
        return token_;
    }
    double flushInterval() const {
        std::lock_guard lock(mutex_);
        return flushInterval_;
    }
    bool automaticEvents() const {
        std::lock_guard lock(mutex_);
        return automaticEvents_;
    }

private:
    mutable std::mutex mutex_;
    std::optional<QString> anonymousId_;
    std::vector<TrackedEvent> events_;
    QVariantMap profile_;
    QString identified_;
    bool useProfile_ = false;
    QString token_;
    double flushInterval_ = 0;
    bool automaticEvents_ = true;
};

class FakeSelfHostedAnalyticsClient final : public SelfHostedAnalyticsClient {
public:
    void initialize(const QString& clientId, const QString& secret, const QString& api) override {
        std::lock_guard lock(mutex_);
        clientId_ = clientId;
        secret_ = secret;
        api_ = api;
    }
    void setGlobalProperties(const QVariantMap& properties) override {
        std::lock_guard lock(mutex_);
        global_ = properties;
    }
    void track(const QString& event, const QVariantMap& properties) override {
        std::lock_guard lock(mutex_);
        events_.push_back({event, properties});
    }
    void identify(const Profile& profile) override {
        std::lock_guard lock(mutex_);
        identified_ = profile;
    }

    std::vector<TrackedEvent> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    QVariantMap globalProperties() const {
        std::lock_guard lock(mutex_);
        return global_;
    }
    std::optional<Profile> identified() const {
        std::lock_guard lock(mutex_);
        return identified_;
    }

private:
    mutable std::mutex mutex_;
    QString clientId_;
    QString secret_;
    QString api_;
    QVariantMap global_;
    std::vector<TrackedEvent> events_;
    std::optional<Profile> identified_;
};

}  // namespace plumloft
