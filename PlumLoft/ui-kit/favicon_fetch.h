#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/date.h"

namespace plumloft {
class HttpClient;
class SerialQueue;
}  // namespace plumloft

namespace plumloft::favicon {

// Sent with every request, so that sites answer with the icons they give desktop browsers.
extern const char kUserAgent[];
// Cap on the bytes read of a page (only the first 256 KiB are examined) and of one icon.
inline constexpr qint64 kMaxPageBytes = 512 * 1024;
inline constexpr qint64 kMaxIconBytes = 1024 * 1024;
inline constexpr int kMaxRedirects = 5;
// An icon at least this wide ends the search; narrower than the minimum it is not used.
inline constexpr int kGoodIconWidth = 64;
inline constexpr int kMinIconWidth = 16;

struct FetchOptions {
    HttpClient* client = nullptr;
    // Where the page parsing and the image checks run.
    SerialQueue* worker = nullptr;
    // The scheme of the addresses built from a host; tests use "http" against a loopback server.
    QString scheme = QStringLiteral("https");
    // Whether an address may be reached for a host other than the one fetched (and its "www." form): public
    // unicast addresses only unless a test allows its loopback server.
    std::function<bool(const QByteArray& address)> allowsAddress;
    // Seconds for each request, its redirects included.
    TimeInterval timeout = 8;
    // Fixed icon addresses by host; `fixedIconTable()` when none are given.
    std::optional<std::vector<std::pair<QString, QUrl>>> fixedIcons;
};

// The icon addresses known for a few hosts whose pages do not lead to a good icon.
const std::vector<std::pair<QString, QUrl>>& fixedIconTable();
// The conventional icon addresses of a host: its root's "apple-touch-icon.png" and "favicon.ico", then the same
// on the "www." form of a two-label host.
std::vector<QUrl> fallbackAddresses(const QString& host, const QString& scheme);

// One search for the icon of a host: the fixed address when it has one, then the icon links of its home page and
// the conventional addresses, in the order that suits where the page led; the first icon at least 64 pixels
// wide wins, else the widest of at least 16. Runs on the main thread and completes once; destroying it cancels
// the requests and calls nothing.
class IconFetch {
public:
    struct Result {
        std::optional<QByteArray> bytes;
        // Ended by `cancel()` rather than by what the network gave.
        bool cancelled = false;
    };
    using Completion = std::function<void(Result)>;

    // `host` is a checked fetch host (see fetchHost).
    IconFetch(QString host, FetchOptions options, Completion completion);
    ~IconFetch();
    IconFetch(const IconFetch&) = delete;
    IconFetch& operator=(const IconFetch&) = delete;

    void start();
    void cancel();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace plumloft::favicon
