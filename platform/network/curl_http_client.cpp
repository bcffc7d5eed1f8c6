#include "platform/network/curl_http_client.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <sys/socket.h>

#include <QFile>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/foundation/run_loop.h"
#include "platform/network/curl_library.h"

namespace plumloft {
// Named rather than file-local because the worker, a class with linkage, holds transfers.
namespace curl_http_client_internal {

// Asked only once the library has been opened: a worker exists only then.
const CurlLibrary& curl() {
    return *CurlLibrary::load();
}

struct Transfer {
    HttpRequest request;
    HttpClient::Completion completion;
    HttpResponse response;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool refusedAddress = false;
    bool bodyTooLarge = false;
    // The request's body file, while the body is written there; `bodyBytes` counts what it holds.
    std::unique_ptr<QFile> bodyFile;
    qint64 bodyBytes = 0;
    bool bodyFileFailed = false;

    bool isCancelled() const { return request.cancellation && request.cancellation->isCancelled(); }

    // The host of the address being fetched now: the request's, or the one a redirect led to.
    QString currentHost() const {
        char* url = nullptr;
        if (curl().easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url) {
            return QUrl::fromEncoded(QByteArray(url)).host().toLower();
        }
        return request.url.host().toLower();
    }

    bool allows(const QByteArray& address) {
        if (!request.connectionPolicy || request.connectionPolicy(currentHost(), address)) {
            return true;
        }
        refusedAddress = true;
        return false;
    }
};

}  // namespace curl_http_client_internal

namespace {

using curl_http_client_internal::curl;
using curl_http_client_internal::Transfer;

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const auto length = static_cast<qsizetype>(size * count);
    const qint64 limit = transfer->request.maxBodyBytes;
    if (transfer->bodyFile) {
        if (limit >= 0 && transfer->bodyBytes + length > limit) {
            transfer->bodyTooLarge = true;
            return 0;
        }
        if (transfer->bodyFile->write(data, length) != length) {
            transfer->bodyFileFailed = true;
            return 0;
        }
        transfer->bodyBytes += length;
        return size * count;
    }
    QByteArray& body = transfer->response.body;
    if (limit >= 0 && body.size() + length > limit) {
        if (transfer->request.truncateBody) {
            body.append(data, static_cast<qsizetype>(limit - body.size()));
            transfer->response.truncated = true;
        } else {
            transfer->bodyTooLarge = true;
        }
        return 0;  // ends the transfer
    }
    body.append(data, length);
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

QByteArray numericAddress(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    } else if (address->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text, sizeof text);
    }
    return QByteArray(text);
}

// Before a connection is opened: the address the name resolved to, for this very connection.
curl_socket_t onOpenSocket(void* user, curlsocktype purpose, curl_sockaddr* address) {
    auto* transfer = static_cast<Transfer*>(user);
    if (purpose == CURLSOCKTYPE_IPCXN && !transfer->allows(numericAddress(&address->addr))) {
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// Before each request goes out, on a new or a reused connection: the peer it is connected to.
int onPrerequest(void* user, char* primaryAddress, char*, int, int) {
    auto* transfer = static_cast<Transfer*>(user);
    return transfer->allows(QByteArray(primaryAddress)) ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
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

HttpFailure failureOf(const Transfer& transfer, CURLcode result) {
    if (transfer.isCancelled()) {
        return HttpFailure::Cancelled;
    }
    if (transfer.refusedAddress) {
        return HttpFailure::RefusedAddress;
    }
    if (transfer.bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        return HttpFailure::BodyTooLarge;
    }
    switch (result) {
    case CURLE_OPERATION_TIMEDOUT:
        return HttpFailure::TimedOut;
    case CURLE_TOO_MANY_REDIRECTS:
        return HttpFailure::TooManyRedirects;
    case CURLE_UNSUPPORTED_PROTOCOL:
        return HttpFailure::RefusedScheme;
    default:
        return HttpFailure::Transport;
    }
}

QString failureText(HttpFailure failure, const Transfer& transfer, CURLcode result) {
    switch (failure) {
    case HttpFailure::Cancelled:
        return QStringLiteral("Cancelled");
    case HttpFailure::RefusedAddress:
        return QStringLiteral("Connection to that address refused by policy");
    case HttpFailure::BodyTooLarge:
        return QStringLiteral("Response body larger than %1 bytes").arg(transfer.request.maxBodyBytes);
    case HttpFailure::Transport:
        if (transfer.bodyFileFailed) {
            return QStringLiteral("Could not write %1: %2").arg(transfer.request.bodyFile, transfer.bodyFile->errorString());
        }
        return QString::fromUtf8(transfer.errorBuffer[0] ? transfer.errorBuffer : curl().easy_strerror(result));
    default:
        return QString::fromUtf8(transfer.errorBuffer[0] ? transfer.errorBuffer : curl().easy_strerror(result));
    }
}

}  // namespace

class CurlHttpClient::Worker {
public:
    Worker(RunLoop* loop, const Options& options) : loop_(loop) {
        for (const QByteArray& rule : options.connectTo) {
            connectTo_ = curl().slist_append(connectTo_, rule.constData());
        }
        multi_ = curl().multi_init();
        thread_ = std::thread([this] { run(); });
    }

    ~Worker() {
        stopping_ = true;
        curl().multi_wakeup(multi_);
        thread_.join();
        for (auto& [easy, transfer] : active_) {
            curl().multi_remove_handle(multi_, easy);
            curl().easy_cleanup(easy);
            curl().slist_free_all(transfer->headerList);
        }
        curl().multi_cleanup(multi_);
        curl().slist_free_all(connectTo_);
    }

    void enqueue(std::unique_ptr<Transfer> transfer) {
        {
            std::lock_guard lock(mutex_);
            incoming_.push_back(std::move(transfer));
        }
        curl().multi_wakeup(multi_);
    }

private:
    void complete(std::unique_ptr<Transfer> transfer, HttpResponse response) {
        loop_->post([completion = std::move(transfer->completion), response = std::move(response)]() mutable {
            completion(std::move(response));
        });
    }

    void start(std::unique_ptr<Transfer> transfer) {
        const HttpRequest& request = transfer->request;
        if (transfer->isCancelled()) {
            complete(std::move(transfer), HttpResponse::failed(HttpFailure::Cancelled, QStringLiteral("Cancelled")));
            return;
        }
        if (const std::optional<QString> error = unsafeRequestPart(request)) {
            complete(std::move(transfer), HttpResponse::failed(HttpFailure::InvalidRequest, *error));
            return;
        }
        const QString scheme = request.url.scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
            complete(std::move(transfer), HttpResponse::failed(HttpFailure::RefusedScheme,
                                                               QStringLiteral("Only http and https addresses are fetched")));
            return;
        }
        if (!request.bodyFile.isEmpty()) {
            transfer->bodyFile = std::make_unique<QFile>(request.bodyFile);
            if (!transfer->bodyFile->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                const QString error =
                    QStringLiteral("Could not write %1: %2").arg(request.bodyFile, transfer->bodyFile->errorString());
                complete(std::move(transfer), HttpResponse::failed(HttpFailure::Transport, error));
                return;
            }
        }
        CURL* easy = curl().easy_init();
        transfer->easy = easy;
        const QByteArray url = request.url.toEncoded();
        curl().easy_setopt(easy, CURLOPT_URL, url.constData());
        curl().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // The whole exchange, redirects included.
        curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1.0, request.timeout * 1000.0)));
        curl().easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorBuffer);
        curl().easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
        curl().easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl().easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader);
        curl().easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
        curl().easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
        curl().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        if (request.maxRedirects > 0) {
            curl().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
            curl().easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
            curl().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        }
        if (request.maxBodyBytes >= 0 && !request.truncateBody) {
            // Refused from the announced length already, before any of the body arrives.
            curl().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBodyBytes));
        }
        if (request.connectionPolicy) {
            curl().easy_setopt(easy, CURLOPT_NOPROXY, "*");
            curl().easy_setopt(easy, CURLOPT_OPENSOCKETFUNCTION, onOpenSocket);
            curl().easy_setopt(easy, CURLOPT_OPENSOCKETDATA, transfer.get());
            curl().easy_setopt(easy, CURLOPT_PREREQFUNCTION, onPrerequest);
            curl().easy_setopt(easy, CURLOPT_PREREQDATA, transfer.get());
        }
        if (connectTo_) {
            curl().easy_setopt(easy, CURLOPT_CONNECT_TO, connectTo_);
        }
        const QByteArray method = request.method.toUpper();
        if (method == "GET") {
            curl().easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        } else if (method == "HEAD") {
            curl().easy_setopt(easy, CURLOPT_NOBODY, 1L);
        } else {
            curl().easy_setopt(easy, CURLOPT_CUSTOMREQUEST, method.constData());
        }
        if (!request.body.isEmpty() || method == "POST" || method == "PUT" || method == "PATCH") {
            curl().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl().easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.constData());
        }
        for (const auto& [name, value] : request.headers) {
            transfer->headerList = curl().slist_append(transfer->headerList, (name + ": " + value).constData());
        }
        // No "Expect: 100-continue" round trip for small JSON bodies.
        transfer->headerList = curl().slist_append(transfer->headerList, "Expect:");
        curl().easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headerList);
        curl().multi_add_handle(multi_, easy);
        active_.emplace(easy, std::move(transfer));
    }

    void finish(CURL* easy, CURLcode result) {
        auto node = active_.extract(easy);
        std::unique_ptr<Transfer> transfer = std::move(node.mapped());
        curl().multi_remove_handle(multi_, easy);
        long status = 0;
        curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        char* effectiveUrl = nullptr;
        curl().easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effectiveUrl);
        if (transfer->bodyFile && !transfer->bodyFile->flush()) {
            transfer->bodyFileFailed = true;
            result = result == CURLE_OK ? CURLE_WRITE_ERROR : result;
        }
        transfer->bodyFile.reset();
        HttpResponse response = std::move(transfer->response);
        response.statusCode = static_cast<int>(status);
        response.url = effectiveUrl ? QUrl::fromEncoded(QByteArray(effectiveUrl)) : transfer->request.url;
        const bool cutShort = response.truncated && result == CURLE_WRITE_ERROR;
        if (result != CURLE_OK && !cutShort) {
            response.failure = failureOf(*transfer, result);
            response.error = failureText(response.failure, *transfer, result);
        }
        curl().easy_cleanup(easy);
        curl().slist_free_all(transfer->headerList);
        transfer->headerList = nullptr;
        complete(std::move(transfer), std::move(response));
    }

    // Ends the transfers whose cancellation was asked for since the last turn.
    bool finishCancelled() {
        bool watching = false;
        for (auto it = active_.begin(); it != active_.end();) {
            CURL* easy = it->first;
            const Transfer& transfer = *it->second;
            ++it;
            if (transfer.isCancelled()) {
                finish(easy, CURLE_ABORTED_BY_CALLBACK);
            } else if (transfer.request.cancellation) {
                watching = true;
            }
        }
        return watching;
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
            curl().multi_perform(multi_, &running);
            int queued = 0;
            while (CURLMsg* message = curl().multi_info_read(multi_, &queued)) {
                if (message->msg == CURLMSG_DONE) {
                    finish(message->easy_handle, message->data.result);
                }
            }
            // A cancellation sends no wake-up; while one can come, look again soon.
            const bool watching = finishCancelled();
            curl().multi_poll(multi_, nullptr, 0, watching ? 50 : 1000, nullptr);
        }
    }

    RunLoop* loop_;
    CURLM* multi_ = nullptr;
    curl_slist* connectTo_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::deque<std::unique_ptr<Transfer>> incoming_;
    std::map<CURL*, std::unique_ptr<Transfer>> active_;  // worker thread only
};

CurlHttpClient::CurlHttpClient(RunLoop* completionLoop) : CurlHttpClient(completionLoop, Options{}) {}

CurlHttpClient::CurlHttpClient(RunLoop* completionLoop, Options options)
    : loop_(completionLoop ? completionLoop : &RunLoop::main()), options_(std::move(options)) {}

CurlHttpClient::~CurlHttpClient() = default;

void CurlHttpClient::send(HttpRequest request, Completion completion) {
    // The library and the worker thread come with the first request, not with the client.
    std::call_once(started_, [this] {
        if (CurlLibrary::load()) {
            worker_ = std::make_unique<Worker>(loop_, options_);
        }
    });
    if (!worker_) {
        loop_->post([completion = std::move(completion)]() mutable {
            completion(HttpResponse::failed(HttpFailure::Transport, QStringLiteral("libcurl could not be loaded")));
        });
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->completion = std::move(completion);
    worker_->enqueue(std::move(transfer));
}

}  // namespace plumloft
