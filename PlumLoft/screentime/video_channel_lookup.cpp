#include "PlumLoft/screentime/video_channel_lookup.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "PlumLoft/screentime/video_site.h"
#include "platform/foundation/service_settings.h"
#include "platform/network/http_client.h"

namespace plumloft {

VideoChannelLookup::VideoChannelLookup(HttpClient* client, std::optional<QString> endpoint)
    : client_(client), endpoint_(endpoint ? *endpoint : serviceSetting(QStringLiteral("video_oembed_url"))) {}

VideoChannelLookup::~VideoChannelLookup() {
    liveness_.invalidate();
}

std::optional<QString> VideoChannelLookup::channel(const QString& videoId) const {
    const auto found = videoChannels_.find(videoId);
    return found == videoChannels_.end() ? std::nullopt : std::optional<QString>(found->second);
}

void VideoChannelLookup::lookUp(const QString& videoId) {
    if (lookingUp_.count(videoId) || videoChannels_.count(videoId) || !client_) {
        return;
    }
    const std::optional<QUrl> address = youTubeOEmbedURL(videoId, endpoint_);
    if (!address) {
        return;
    }
    lookingUp_.insert(videoId);
    if (videoChannels_.size() > kCacheLimit) {
        videoChannels_.clear();
    }
    HttpRequest request;
    request.url = *address;
    request.timeout = kTimeoutSeconds;
    client_->send(std::move(request), [this, alive = liveness_.watch(), videoId](HttpResponse response) {
        if (!alive) {
            return;
        }
        // Any answer is read, whatever its status; an error page simply has no author.
        QString channel;
        if (response.hasAnswer()) {
            const QJsonDocument document = QJsonDocument::fromJson(response.body);
            const QJsonValue author = document.isObject() ? document.object().value(QStringLiteral("author_url")) : QJsonValue();
            if (author.isString()) {
                channel = youTubeChannelLink(author.toString()).value_or(QString());
            }
        }
        videoChannels_[videoId] = channel;
        lookingUp_.erase(videoId);
    });
}

}  // namespace plumloft
