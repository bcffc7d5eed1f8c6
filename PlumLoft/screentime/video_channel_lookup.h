#pragma once

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/foundation/liveness.h"

namespace plumloft {

class HttpClient;

// Finds the channel of a video through the video site's oEmbed endpoint, so that a video of a tracked channel
// counts under the channel. Answers are cached for the life of the process, a failure as the empty text, which is
// final too; at most one request per video is in flight. The endpoint is the setting "video_oembed_url"; without
// it no request is ever made. Main thread only.
class VideoChannelLookup {
public:
    static constexpr double kTimeoutSeconds = 8;
    // The cache is emptied when a new lookup starts while it holds more than this many answers.
    static constexpr size_t kCacheLimit = 500;

    // `client` may be null (lookups off). `endpoint` absent reads the setting.
    explicit VideoChannelLookup(HttpClient* client, std::optional<QString> endpoint = std::nullopt);
    ~VideoChannelLookup();
    VideoChannelLookup(const VideoChannelLookup&) = delete;
    VideoChannelLookup& operator=(const VideoChannelLookup&) = delete;

    // The stored answer: a channel key, the empty text when none was found, or none when not asked yet.
    std::optional<QString> channel(const QString& videoId) const;
    bool isLookingUp(const QString& videoId) const { return lookingUp_.count(videoId) > 0; }
    // Starts a lookup unless the answer is stored, one is in flight or no request can be formed.
    void lookUp(const QString& videoId);

private:
    HttpClient* client_;
    QString endpoint_;
    std::map<QString, QString> videoChannels_;
    std::set<QString> lookingUp_;
    LivenessToken liveness_;
};

}  // namespace plumloft
