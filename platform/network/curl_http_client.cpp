#include "platform/network/curl_http_client.h"

#include <curl/curl.h>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/foundation/run_loop.h"

namespace plumloft {
namespace {

struct Transfer {
    HttpRequest request;
    HttpClient::Completion completion;
    HttpResponse response;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    transfer->response.body.append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        transfer->response.headers.clear();  // a new response (after a redirect or 100-continue)
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        transfer->response.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return size * count;
}

// A line break (or NUL) inside a header or the method would let the text add headers or a second request of
// its own; such a request is refused before anything is sent.
std::optional<QString> unsafeRequestPart(const HttpRequest& request) {
    auto breaksLines = [](const QByteArray& text) { return text.contains('\r') || text.contains('\n') || text.contains('\0'); };
    if (request.method.isEmpty() || breaksLines(request.method) || request.method.contains(' ')) {
        return QStringLiteral("Invalid request method");
    }
    for (const auto& [name, value] : request.headers) {
        if (name.isEmpty() || breaksLines(name) || name.contains(':') || breaksLines(value)) {
            return QStringLiteral("Invalid request header: ") + QString::fromLatin1(name.left(64).toPercentEncoding());
        }
    }
    return std::nullopt;
}

}  // namespace

class CurlHttpClient::Worker {
public:
    explicit Worker(RunLoop* loop) : loop_(loop) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl_multi_init();
        thread_ = std::thread([this] { run(); });
    }

    ~Worker() {
        stopping_ = true;
        curl_multi_wakeup(multi_);
        thread_.join();
        for (auto& [easy, transfer] : active_) {
            curl_multi_remove_handle(multi_, easy);
            curl_easy_cleanup(easy);
            curl_slist_free_all(transfer->headerList);
        }
        curl_multi_cleanup(multi_);
    }

    void enqueue(std::unique_ptr<Transfer> transfer) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(transfer));
        }
        curl_multi_wakeup(multi_);
    }

private:
    void start(std::unique_ptr<Transfer> transfer) {
        if (const std::optional<QString> error = unsafeRequestPart(transfer->request)) {
            HttpResponse response;
            response.error = *error;
            loop_->post([completion = std::move(transfer->completion), response = std::move(response)]() mutable {
                completion(std::move(response));
            });
            return;
        }
        CURL* easy = curl_easy_init();
        const HttpRequest& request = transfer->request;
        const QByteArray url = request.url.toEncoded();
        curl_easy_setopt(easy, CURLOPT_URL, url.constData());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1.0, request.timeout * 1000.0)));
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        const QByteArray method = request.method.toUpper();
        if (method == "GET") {
            curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else {
            curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
        }
        if (!request.body.isEmpty() || method == "POST" || method == "PUT" || method == "PATCH") {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.constData());
        }
        for (const auto& [name, value] : request.headers) {
            transfer->headerList = curl_slist_append(transfer->headerList, (name + ": " + value).constData());
        }
        // No "Expect: 100-continue" round trip for small JSON bodies.
        transfer->headerList = curl_slist_append(transfer->headerList, "Expect:");
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
        curl_multi_add_handle(multi_, easy);
        active_.emplace(easy, std::move(transfer));
    }

    void finish(CURL* easy, CURLcode result) {
        auto node = active_.extract(easy);
        std::unique_ptr<Transfer> transfer = std::move(node.mapped());
        curl_multi_remove_handle(multi_, easy);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_easy_cleanup(easy);
        curl_slist_free_all(transfer->headerList);
        transfer->headerList = nullptr;
        HttpResponse response = std::move(transfer->response);
        response.statusCode = static_cast<int>(status);
        if (result != CURLE_OK) {
            response.error = QString::fromUtf8(transfer->errorBuffer[0] ? transfer->errorBuffer : curl_easy_strerror(result));
        }
        loop_->post([completion = std::move(transfer->completion), response = std::move(response)]() mutable {
            completion(std::move(response));
        });
    }

    void run() {
        while (!stopping_) {
            std::deque<std::unique_ptr<Transfer>> incoming;
            {
                std::lock_guard lock(mutex_);
                incoming.swap(incoming_);
            }
            for (auto& transfer : incoming) {
                start(std::move(transfer));
            }
            int running = 0;
            curl_multi_perform(multi_, &running);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    finish(message->easy_handle, message->data.result);
                }
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    RunLoop* loop_;
    CURLM* multi_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::deque<std::unique_ptr<Transfer>> incoming_;
    std::map<CURL*, std::unique_ptr<Transfer>> active_;  // worker thread only
};

CurlHttpClient::CurlHttpClient(RunLoop* completionLoop)
    : worker_(std::make_unique<Worker>(completionLoop ? completionLoop : &RunLoop::main())) {}

CurlHttpClient::~CurlHttpClient() = default;

void CurlHttpClient::send(HttpRequest request, Completion completion) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->completion = std::move(completion);
    worker_->enqueue(std::move(transfer));
}

}  // namespace plumloft
