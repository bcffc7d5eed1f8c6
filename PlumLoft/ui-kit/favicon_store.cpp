#include "PlumLoft/ui-kit/favicon_store.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>

#include "PlumLoft/ui-kit/favicon_fetch.h"
#include "PlumLoft/ui-kit/favicon_image.h"
#include "PlumLoft/ui-kit/favicon_key.h"
#include "platform/foundation/atomic_file.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/locations.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/serial_queue.h"

namespace plumloft {
namespace {

std::atomic<FaviconStore*>& installed() {
    static std::atomic<FaviconStore*> store{nullptr};
    return store;
}

}  // namespace

struct FaviconStore::InFlight {
    uint64_t id = 0;
    int interest = 0;
    std::unique_ptr<favicon::IconFetch> fetch;
};

FaviconStore::FaviconStore() : FaviconStore(Options{}) {}

FaviconStore::FaviconStore(Options options)
    : options_(std::move(options)), worker_(std::make_unique<SerialQueue>("com.plumloft.favicons")) {}

FaviconStore::~FaviconStore() {
    inFlight_.clear();  // cancels the requests before the worker goes
}

FaviconStore& FaviconStore::shared() {
    static FaviconStore offline;
    FaviconStore* store = installed().load();
    return store ? *store : offline;
}

void FaviconStore::setShared(FaviconStore* store) {
    installed().store(store);
}

bool FaviconStore::hasAttempted(const QString& key) const {
    return attempted_.count(key) > 0;
}

std::optional<QString> FaviconStore::cacheDirectory() const {
    QString folder;
    if (options_.cacheDirectory) {
        folder = *options_.cacheDirectory;
    } else {
        const QString support = locations::applicationSupport();
        if (support.isEmpty()) {
            return std::nullopt;
        }
        folder = support + QStringLiteral("/PlumLoft/Favicons");
    }
    QDir().mkpath(folder);  // a folder that cannot be made shows up as a failed read or write
    return folder;
}

Subscription FaviconStore::load(const QString& key) {
    const std::optional<QString> host = favicon::fetchHost(key);
    if (!host || images->count(key)) {
        return {};
    }
    if (attempted_.count(key)) {
        const auto running = inFlight_.find(key);
        if (running == inFlight_.end()) {
            return {};
        }
        ++running->second->interest;
        const LivenessToken::Watch alive = liveness_.watch();
        return Subscription([this, alive, key, id = running->second->id] {
            if (alive.alive()) {
                release(key, id);
            }
        });
    }
    attempted_.insert(key);
    if (loadFromCache(key) || !options_.client) {
        return {};
    }

    const uint64_t id = ++nextId_;
    auto flight = std::make_unique<InFlight>();
    flight->id = id;
    flight->interest = 1;
    favicon::FetchOptions fetchOptions;
    fetchOptions.client = options_.client;
    fetchOptions.worker = worker_.get();
    fetchOptions.scheme = options_.scheme;
    fetchOptions.allowsAddress = options_.allowsAddress;
    fetchOptions.fixedIcons = options_.fixedIcons;
    const LivenessToken::Watch alive = liveness_.watch();
    flight->fetch = std::make_unique<favicon::IconFetch>(*host, std::move(fetchOptions),
                                                         [this, alive, key, id](favicon::IconFetch::Result result) {
                                                             if (alive.alive()) {
                                                                 finished(key, id, std::move(result.bytes), result.cancelled);
                                                             }
                                                         });
    favicon::IconFetch& fetch = *flight->fetch;
    inFlight_[key] = std::move(flight);
    fetch.start();
    return Subscription([this, alive, key, id] {
        if (alive.alive()) {
            release(key, id);
        }
    });
}

bool FaviconStore::loadFromCache(const QString& key) {
    const std::optional<QString> folder = cacheDirectory();
    if (!folder) {
        return false;
    }
    const QFileInfo file(*folder + QLatin1Char('/') + favicon::cacheFileName(key));
    if (!file.exists()) {
        return false;
    }
    const QDateTime modified = file.lastModified();
    if (!modified.isValid()) {
        return false;
    }
    const double age = Clock::current().now().timeIntervalSince1970() - modified.toMSecsSinceEpoch() / 1000.0;
    if (age >= kCacheLifetime) {
        return false;
    }
    QFile png(file.filePath());
    if (!png.open(QIODevice::ReadOnly)) {
        return false;
    }
    const std::optional<QImage> icon = favicon::iconFromPng(png.readAll());
    if (!icon) {
        return false;
    }
    images.modify([&](auto& all) { all[key] = *icon; });
    return true;
}

void FaviconStore::release(const QString& key, uint64_t id) {
    const auto running = inFlight_.find(key);
    if (running == inFlight_.end() || running->second->id != id || --running->second->interest > 0) {
        return;
    }
    // Nobody wants the icon any more: stop, and let the next request try again.
    inFlight_.erase(running);
    attempted_.erase(key);
}

void FaviconStore::finished(const QString& key, uint64_t id, std::optional<QByteArray> bytes, bool cancelled) {
    const auto running = inFlight_.find(key);
    if (running == inFlight_.end() || running->second->id != id) {
        return;
    }
    // The fetch is calling this; it is destroyed once its call has returned.
    RunLoop::main().post([done = std::shared_ptr<InFlight>(std::move(running->second))] {});
    inFlight_.erase(running);
    if (cancelled) {
        attempted_.erase(key);
        return;
    }
    if (!bytes) {
        return;
    }
    const std::optional<QImage> icon = favicon::renderIcon(*bytes);
    if (!icon) {
        return;
    }
    images.modify([&](auto& all) { all[key] = *icon; });
    writeCache(key, *icon);
}

void FaviconStore::writeCache(const QString& key, const QImage& icon) {
    const std::optional<QString> folder = cacheDirectory();
    const std::optional<QByteArray> png = favicon::pngData(icon);
    if (!folder || !png) {
        return;
    }
    // A lost cache file is fetched again on a later start.
    writeFileAtomically(*folder + QLatin1Char('/') + favicon::cacheFileName(key), *png);
}

}  // namespace plumloft
