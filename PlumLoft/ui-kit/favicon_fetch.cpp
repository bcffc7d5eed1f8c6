#include "PlumLoft/ui-kit/favicon_fetch.h"

#include <QSet>

#include "PlumLoft/ui-kit/favicon_image.h"
#include "PlumLoft/ui-kit/favicon_page.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/serial_queue.h"
#include "platform/network/address_scope.h"
#include "platform/network/http_client.h"

namespace plumloft::favicon {

const char kUserAgent[] =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.0 Safari/605.1.15";

const std::vector<std::pair<QString, QUrl>>& fixedIconTable() {
    static const std::vector<std::pair<QString, QUrl>> table = {
        {QStringLiteral("docs.google.com"),
         QUrl(QStringLiteral("https://ssl.gstatic.com/docs/documents/images/kix-favicon7.ico"))},
        {QStringLiteral("calendar.google.com"),
         QUrl(QStringLiteral("https://ssl.gstatic.com/calendar/images/dynamiclogo_2020q4/calendar_31_2x.png"))},
        {QStringLiteral("classroom.google.com"), QUrl(QStringLiteral("https://ssl.gstatic.com/classroom/favicon.png"))},
    };
    return table;
}

std::vector<QUrl> fallbackAddresses(const QString& host, const QString& scheme) {
    QStringList variants{host};
    if (host.split(QLatin1Char('.'), Qt::SkipEmptyParts).size() == 2 && host.count(QLatin1Char('.')) == 1) {
        variants << QStringLiteral("www.") + host;
    }
    std::vector<QUrl> addresses;
    for (const QString& variant : variants) {
        for (const char* path : {"apple-touch-icon.png", "favicon.ico"}) {
            const QUrl address(scheme + QStringLiteral("://") + variant + QLatin1Char('/') + QLatin1String(path));
            if (address.isValid()) {
                addresses.push_back(address);
            }
        }
    }
    return addresses;
}

namespace {

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

enum class Purpose { Page, Icon };

}  // namespace

struct IconFetch::State : std::enable_shared_from_this<IconFetch::State> {
    QString host;
    FetchOptions options;
    Completion completion;
    std::shared_ptr<HttpCancellation> cancellation = std::make_shared<HttpCancellation>();
    std::vector<QUrl> attempts;
    size_t next = 0;
    std::optional<QByteArray> best;
    int bestWidth = 0;
    bool finished = false;

    // Runs `work` on the worker queue and `then` with its result on the main thread, unless the fetch is gone.
    template <typename T>
    void offMain(std::function<T()> work, std::function<void(State&, T)> then) {
        std::weak_ptr<State> weak = weak_from_this();
        auto deliver = [weak, work = std::move(work), then = std::move(then)]() {
            T result = work();
            RunLoop::main().post([weak, then, result = std::move(result)]() mutable {
                if (auto self = weak.lock(); self && !self->finished) {
                    then(*self, std::move(result));
                }
            });
        };
        if (options.worker) {
            options.worker->async(std::move(deliver));
        } else {
            deliver();
        }
    }

    void request(const QUrl& url, Purpose purpose, std::function<void(State&, HttpResponse)> then) {
        HttpRequest request;
        request.url = url;
        request.headers = {{"User-Agent", kUserAgent}};
        request.timeout = options.timeout;
        request.maxRedirects = kMaxRedirects;
        request.cancellation = cancellation;
        if (purpose == Purpose::Page) {
            request.maxBodyBytes = kMaxPageBytes;
            request.truncateBody = true;
        } else {
            request.maxBodyBytes = kMaxIconBytes;
        }
        const QSet<QString> ownHosts{host, QStringLiteral("www.") + host};
        std::function<bool(const QByteArray&)> allowsAddress = options.allowsAddress;
        if (!allowsAddress) {
            allowsAddress = [](const QByteArray& address) { return isPublicAddress(address); };
        }
        request.connectionPolicy = [ownHosts, allowsAddress](const QString& to, const QByteArray& address) {
            return ownHosts.contains(to) || allowsAddress(address);
        };
        std::weak_ptr<State> weak = weak_from_this();
        options.client->send(std::move(request), [weak, then = std::move(then)](HttpResponse response) {
            auto self = weak.lock();
            if (!self || self->finished) {
                return;
            }
            if (response.isCancelled()) {
                self->finish({std::nullopt, true});
                return;
            }
            then(*self, std::move(response));
        });
    }

    static bool usable(const HttpResponse& response) { return response.hasAnswer() && response.statusCode <= 399; }

    void start() {
        for (const auto& [fixedHost, address] : options.fixedIcons ? *options.fixedIcons : fixedIconTable()) {
            if (fixedHost == host && address.isValid()) {
                request(address, Purpose::Icon, [](State& self, HttpResponse response) {
                    if (!usable(response)) {
                        self.requestPage();
                        return;
                    }
                    QByteArray body = std::move(response.body);
                    self.offMain<bool>([body] { return imageWidth(body).has_value(); },
                                       [body](State& self, bool isImage) {
                                           if (isImage) {
                                               self.finish({body, false});
                                           } else {
                                               self.requestPage();
                                           }
                                       });
                });
                return;
            }
        }
        requestPage();
    }

    struct PageLinks {
        std::vector<QUrl> links;
        bool sameSite = true;
    };

    void requestPage() {
        const QUrl page(options.scheme + QStringLiteral("://") + host + QLatin1Char('/'));
        if (!page.isValid()) {
            finish({});
            return;
        }
        request(page, Purpose::Page, [page](State& self, HttpResponse response) {
            if (!response.hasAnswer()) {
                self.tryAttempts({}, true);
                return;
            }
            // The status is not looked at: an error page can still declare the site's icons.
            const QString host = self.host;
            QByteArray body = std::move(response.body);
            const QUrl base = response.url.isEmpty() ? page : response.url;
            self.offMain<PageLinks>(
                [host, body, base] {
                    PageLinks result;
                    result.links = parseIconLinks(decodePageText(body), base);
                    const QString finalHost = base.host().isEmpty() ? host : base.host().toLower();
                    const QString www = QStringLiteral("www.");
                    result.sameSite = finalHost == host || finalHost == www + host || www + finalHost == host;
                    return result;
                },
                [](State& self, PageLinks result) { self.tryAttempts(std::move(result.links), result.sameSite); });
        });
    }

    void tryAttempts(std::vector<QUrl> links, bool sameSite) {
        std::vector<QUrl> fallback = fallbackAddresses(host, options.scheme);
        // A page that led to another site says little about this one: its own conventional addresses go first.
        std::vector<QUrl>& first = sameSite ? links : fallback;
        std::vector<QUrl>& second = sameSite ? fallback : links;
        attempts = std::move(first);
        attempts.insert(attempts.end(), second.begin(), second.end());
        next = 0;
        tryNext();
    }

    void tryNext() {
        while (next < attempts.size() && !isWebAddress(attempts[next])) {
            ++next;  // links are followed to http and https addresses only
        }
        if (next >= attempts.size()) {
            finish({best, false});
            return;
        }
        const QUrl address = attempts[next++];
        request(address, Purpose::Icon, [](State& self, HttpResponse response) {
            if (!usable(response)) {
                self.tryNext();
                return;
            }
            QByteArray body = std::move(response.body);
            self.offMain<std::optional<int>>([body] { return imageWidth(body); },
                                             [body](State& self, std::optional<int> width) { self.consider(body, width); });
        });
    }

    void consider(const QByteArray& body, std::optional<int> width) {
        if (width && *width >= kMinIconWidth) {
            if (!best || *width > bestWidth) {
                best = body;
                bestWidth = *width;
            }
            if (*width >= kGoodIconWidth) {
                finish({best, false});
                return;
            }
        }
        tryNext();
    }

    void finish(Result result) {
        if (finished) {
            return;
        }
        finished = true;
        Completion done = std::move(completion);
        if (done) {
            done(std::move(result));  // may destroy the fetch; nothing of it is touched afterwards
        }
    }
};

IconFetch::IconFetch(QString host, FetchOptions options, Completion completion) : state_(std::make_shared<State>()) {
    state_->host = std::move(host);
    state_->options = std::move(options);
    state_->completion = std::move(completion);
}

IconFetch::~IconFetch() {
    state_->finished = true;
    state_->cancellation->cancel();
}

void IconFetch::start() {
    const std::shared_ptr<State> state = state_;  // the completion may destroy this object
    if (!state->options.client) {
        state->finish({});
        return;
    }
    state->start();
}

void IconFetch::cancel() {
    const std::shared_ptr<State> state = state_;
    state->cancellation->cancel();
    state->finish({std::nullopt, true});
}

}  // namespace plumloft::favicon
