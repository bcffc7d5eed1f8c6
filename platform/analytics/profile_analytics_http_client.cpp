#include "platform/analytics/profile_analytics_http_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <mutex>

#include "platform/foundation/atomic_file.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/keep_aside.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_logger.h"
#include "platform/foundation/uuid.h"
#include "platform/network/http_client.h"

namespace plumloft {

struct ProfileAnalyticsHttpClient::State {
    HttpClient* http = nullptr;
    Options options;
    std::mutex mutex;
    QString token;
    QString anonymousId;
    QString distinctId;
    QJsonArray events;    // oldest first
    QJsonObject profile;  // latest value per key, not yet sent
    int sending = 0;      // events of the batch under way
    bool profileSending = false;
    TimerHandle timer;  // main thread

    // Writes the queue at once and atomically; a failed write only loses what a crash would.
    void saveLocked() {
        if (options.queueFile.isEmpty()) {
            return;
        }
        QDir().mkpath(QFileInfo(options.queueFile).absolutePath());
        const QJsonObject stored{{QStringLiteral("anonymousId"), anonymousId},
                                 {QStringLiteral("distinctId"), distinctId},
                                 {QStringLiteral("events"), events},
                                 {QStringLiteral("profile"), profile}};
        if (!writeFileAtomically(options.queueFile, QJsonDocument(stored).toJson(QJsonDocument::Compact))) {
            log(LogCategory::INFO, QStringLiteral("Profile analytics queue could not be saved"));
        }
    }

    void load() {
        QFile file(options.queueFile);
        if (options.queueFile.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            return;
        }
        QJsonParseError error;
        const QJsonObject stored = QJsonDocument::fromJson(file.readAll(), &error).object();
        file.close();
        if (error.error != QJsonParseError::NoError) {
            const QString kept = keepFileAside(options.queueFile);
            log(LogCategory::INFO, QStringLiteral("Profile analytics queue was unreadable; kept aside as ") + kept);
            return;
        }
        anonymousId = stored.value(QStringLiteral("anonymousId")).toString();
        distinctId = stored.value(QStringLiteral("distinctId")).toString();
        events = stored.value(QStringLiteral("events")).toArray();
        profile = stored.value(QStringLiteral("profile")).toObject();
    }
};

ProfileAnalyticsHttpClient::ProfileAnalyticsHttpClient(HttpClient& http, Options options) : state_(std::make_shared<State>()) {
    state_->http = &http;
    state_->options = std::move(options);
    state_->load();
    if (state_->anonymousId.isEmpty()) {
        state_->anonymousId = uuidString(makeUuid());
        std::lock_guard lock(state_->mutex);
        state_->saveLocked();
    }
}

ProfileAnalyticsHttpClient::~ProfileAnalyticsHttpClient() {
    state_->timer.cancel();
}

void ProfileAnalyticsHttpClient::initialize(const QString& token, double flushIntervalSeconds, bool) {
    {
        std::lock_guard lock(state_->mutex);
        state_->token = token;
    }
    if (token.isEmpty() || flushIntervalSeconds <= 0) {
        return;
    }
    // Cancelled by the destructor, on the main thread where it fires.
    state_->timer = RunLoop::main().scheduleRepeating(flushIntervalSeconds, [this] { flush(); });
}

std::optional<QString> ProfileAnalyticsHttpClient::anonymousId() const {
    std::lock_guard lock(state_->mutex);
    if (state_->token.isEmpty()) {
        return std::nullopt;
    }
    return state_->anonymousId;
}

void ProfileAnalyticsHttpClient::track(const QString& event, const std::optional<QVariantMap>& properties) {
    std::lock_guard lock(state_->mutex);
    if (state_->token.isEmpty()) {
        return;
    }
    QJsonObject values = QJsonObject::fromVariantMap(properties.value_or(QVariantMap()));
    values.insert(QStringLiteral("token"), state_->token);
    values.insert(QStringLiteral("distinct_id"), state_->distinctId.isEmpty() ? state_->anonymousId : state_->distinctId);
    values.insert(QStringLiteral("time"), qint64(std::floor(Clock::current().now().timeIntervalSince1970() * 1000)));
    values.insert(QStringLiteral("$insert_id"), uuidString(makeUuid()).toLower());
    state_->events.append(QJsonObject{{QStringLiteral("event"), event}, {QStringLiteral("properties"), values}});
    const int over = int(state_->events.size()) - state_->options.maxQueuedEvents;
    for (int i = 0; i < over; ++i) {
        state_->events.removeFirst();
        // What was dropped may be part of the batch under way; it then counts as sent.
        state_->sending = std::max(0, state_->sending - 1);
    }
    state_->saveLocked();
}

void ProfileAnalyticsHttpClient::setProfileProperty(const QString& key, const QVariant& value) {
    std::lock_guard lock(state_->mutex);
    if (state_->token.isEmpty()) {
        return;
    }
    state_->profile.insert(key, QJsonValue::fromVariant(value));
    state_->saveLocked();
}

void ProfileAnalyticsHttpClient::identify(const QString& distinctId, bool) {
    std::lock_guard lock(state_->mutex);
    state_->distinctId = distinctId;
    state_->saveLocked();
}

void ProfileAnalyticsHttpClient::flush() {
    HttpRequest events;
    HttpRequest profile;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->token.isEmpty()) {
            return;
        }
        if (state_->sending == 0 && !state_->events.isEmpty()) {
            QJsonArray batch;
            for (qsizetype i = 0; i < state_->events.size() && i < state_->options.batchSize; ++i) {
                batch.append(state_->events.at(i));
            }
            state_->sending = int(batch.size());
            events.method = "POST";
            events.url = QUrl(state_->options.apiUrl.toString() + QStringLiteral("/track"));
            events.headers = {{"Content-Type", "application/json"}, {"Accept", "text/plain"}};
            events.body = QJsonDocument(batch).toJson(QJsonDocument::Compact);
        }
        if (!state_->profileSending && !state_->profile.isEmpty()) {
            state_->profileSending = true;
            const QJsonArray updates{QJsonObject{
                {QStringLiteral("$token"), state_->token},
                {QStringLiteral("$distinct_id"), state_->distinctId.isEmpty() ? state_->anonymousId : state_->distinctId},
                {QStringLiteral("$set"), state_->profile}}};
            profile.method = "POST";
            profile.url = QUrl(state_->options.apiUrl.toString() + QStringLiteral("/engage"));
            profile.headers = {{"Content-Type", "application/json"}, {"Accept", "text/plain"}};
            profile.body = QJsonDocument(updates).toJson(QJsonDocument::Compact);
        }
    }
    // Sent batches leave the queue; a refused one (a client error other than throttling) is dropped rather
    // than sent again forever; anything else waits for the next flush.
    auto settle = [](const HttpResponse& response) {
        return response.isSuccess() || (response.statusCode >= 400 && response.statusCode < 500 && response.statusCode != 429);
    };
    if (!events.url.isEmpty()) {
        state_->http->send(std::move(events), [state = state_, settle](HttpResponse response) {
            std::lock_guard lock(state->mutex);
            if (settle(response)) {
                for (int i = 0; i < state->sending && !state->events.isEmpty(); ++i) {
                    state->events.removeFirst();
                }
                state->saveLocked();
            }
            state->sending = 0;
        });
    }
    if (!profile.url.isEmpty()) {
        const QJsonObject sent =
            QJsonDocument::fromJson(profile.body).array().first().toObject().value(QStringLiteral("$set")).toObject();
        state_->http->send(std::move(profile), [state = state_, settle, sent](HttpResponse response) {
            std::lock_guard lock(state->mutex);
            if (settle(response)) {
                // Keys set again meanwhile keep their newer value.
                for (auto it = sent.begin(); it != sent.end(); ++it) {
                    if (state->profile.value(it.key()) == it.value()) {
                        state->profile.remove(it.key());
                    }
                }
                state->saveLocked();
            }
            state->profileSending = false;
        });
    }
}

void UnavailableSelfHostedAnalyticsClient::initialize(const QString&, const QString&, const QString&) {
    logOnce(LogCategory::INFO, QStringLiteral("selfHostedAnalyticsUnavailable"),
            QStringLiteral("Self-hosted analytics is unavailable: its protocol is not published"));
}

}  // namespace plumloft
