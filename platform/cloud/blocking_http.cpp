#include "platform/cloud/blocking_http.h"

#include <QUrl>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace plumloft {

HttpResponse sendAndWait(HttpClient& http, HttpRequest request, const std::atomic<bool>& cancelled) {
    struct Waiter {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<HttpResponse> response;
    };
    auto waiter = std::make_shared<Waiter>();
    http.send(std::move(request), [waiter](HttpResponse response) {
        std::lock_guard lock(waiter->mutex);
        waiter->response = std::move(response);
        waiter->ready.notify_all();
    });
    std::unique_lock lock(waiter->mutex);
    while (!waiter->response) {
        if (cancelled.load()) {
            HttpResponse response;
            response.error = QStringLiteral("cancelled");
            return response;
        }
        waiter->ready.wait_for(lock, std::chrono::milliseconds(50));
    }
    return std::move(*waiter->response);
}

QByteArray formEncoded(const std::vector<std::pair<QString, QString>>& fields) {
    QByteArrayList pairs;
    for (const auto& [key, value] : fields) {
        pairs.append(QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value));
    }
    return pairs.join('&');
}

}  // namespace plumloft
