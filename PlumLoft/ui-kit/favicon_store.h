#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

class HttpClient;

// One small square icon per website host for every screen. Icons of this run stay in memory; each is also kept
// on disk as a PNG of the rendered 64-point icon for 30 days (under Application Support, "PlumLoft/Favicons",
// named by a digest of the key); otherwise it is fetched from the web (see favicon::IconFetch). A key is tried
// at most once per run: a load that found nothing is not repeated until the next start, but a load abandoned by
// every view that asked for it (rows scrolled away) is forgotten and tried again when asked again.
//
// Keys are what the views pass: `normalizedFaviconHost` of a site, or the host text itself. A key that is not a
// plain host name (after IDNA conversion) loads nothing. Main thread only; the requests, the page parsing and
// the image checks run elsewhere and come back to it.
class FaviconStore final : public ObservableObject {
public:
    static constexpr double kCacheLifetime = 2592000;  // 30 days

    struct Options {
        // None: icons come from the disk cache only.
        HttpClient* client = nullptr;
        // Where the PNG files live; by default "PlumLoft/Favicons" in Application Support, created on use.
        std::optional<QString> cacheDirectory;
        // Scheme of the addresses built from a key; tests use "http" with a loopback server.
        QString scheme = QStringLiteral("https");
        // Which addresses hosts other than the key may be reached at; public unicast addresses by default.
        std::function<bool(const QByteArray& address)> allowsAddress;
        // Fixed icon addresses by key; the built-in table when none are given.
        std::optional<std::vector<std::pair<QString, QUrl>>> fixedIcons;
    };

    FaviconStore();
    explicit FaviconStore(Options options);
    ~FaviconStore() override;

    // The installed store, or an offline one (disk cache only) until start-up installs the real one.
    static FaviconStore& shared();
    // Not owned; nullptr restores the offline store.
    static void setShared(FaviconStore* store);

    // The icons found so far, by key. Written only by `load`.
    Published<std::map<QString, QImage>> images{this};

    // Asks for the icon of `key`: at once from memory or a fresh cache file, else from the web. The load goes on
    // while the returned subscription (or another one for the same key) is kept; when every one is released
    // before the icon is found, the fetch stops and the key is not remembered as tried.
    [[nodiscard]] Subscription load(const QString& key);
    // The key's load has started in this run (and was not abandoned).
    bool hasAttempted(const QString& key) const;
    // The cache folder, created if missing; none when there is no Application Support folder.
    std::optional<QString> cacheDirectory() const;

private:
    struct InFlight;
    bool loadFromCache(const QString& key);
    void release(const QString& key, uint64_t id);
    void finished(const QString& key, uint64_t id, std::optional<QByteArray> bytes, bool cancelled);
    void writeCache(const QString& key, const QImage& icon);

    Options options_;
    std::set<QString> attempted_;
    std::map<QString, std::unique_ptr<InFlight>> inFlight_;
    uint64_t nextId_ = 0;
    std::unique_ptr<class SerialQueue> worker_;
    LivenessToken liveness_;
};

}  // namespace plumloft
