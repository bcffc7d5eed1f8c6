#pragma once

#include <QString>
#include <QUrl>
#include <optional>
#include <set>
#include <variant>

namespace plumloft {

// The one video site whose playlists and channels can be recorded as sites of their own. Tracked keys have the
// forms "<host>/playlist?list=<id>" (case as in the address) and "<host>/@<handle>" (lower case).
struct VideoSiteHosts {
    // The bare host; it also begins every tracked key.
    const char* host;
    const char* wwwHost;
    const char* mobileHost;
    // Its address path is a video id.
    const char* shortLinkHost;
    // A video's page: this address with the query key "v".
    const char* watchAddress;
};
inline constexpr VideoSiteHosts kVideoSite{"youtube.com", "www.youtube.com", "m.youtube.com", "youtu.be",
                                           "https://www.youtube.com/watch"};

// What a page of the video site stands for: a tracked key, a video id, or nothing.
struct VideoId {
    QString id;
    bool operator==(const VideoId&) const = default;
};
using VideoSiteTarget = std::variant<std::monostate, QString, VideoId>;

// A tracked playlist or channel key when the address is one of `trackedKeys`, else a video id when the address
// shows a video (watch page, short video, short link), else nothing. A channel page that is not tracked is
// nothing, even with a video in its address.
VideoSiteTarget youTubeTarget(const QString& address, const std::set<QString>& trackedKeys);
// The channel key of an oEmbed answer's author address ("…/@Handle" gives "<host>/@handle").
std::optional<QString> youTubeChannelLink(const QString& authorAddress);
// The oEmbed request for a video at `endpoint` (a setting): "format=json" and "url" = the watch address. None
// when the endpoint is empty or not an address.
std::optional<QUrl> youTubeOEmbedURL(const QString& videoId, const QString& endpoint);

}  // namespace plumloft
