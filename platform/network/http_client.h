#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/foundation/date.h"

namespace plumloft {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// Ends the requests that carry it: a request not yet finished completes as cancelled soon after `cancel()`.
// Callable from any thread; one token may serve several requests.
class HttpCancellation {
public:
    void cancel() { cancelled_.store(true); }
    bool isCancelled() const { return cancelled_.load(); }

private:
    std::atomic<bool> cancelled_{false};
};

// Whether the client may talk to `address` (numeric IP text, "93.184.216.34" or "2001:db8::1") for `host` (the
// lower-cased host of the address being fetched, which changes as redirects are followed). Asked on the client's
// own thread before a connection is opened and again before each request goes out on a connection, opened or
// reused, so a name that resolves one way for a check and another for the connection cannot slip through.
using ConnectionPolicy = std::function<bool(const QString& host, const QByteArray& address)>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    // Seconds for the whole exchange, redirects included.
    TimeInterval timeout = 30;
    // Redirects followed, to http and https addresses only; one more fails the request. With 0 a redirect is
    // handed back as the answer.
    int maxRedirects = 0;
    // Body bytes accepted; -1 for no limit. A longer body fails the request, or, with `truncateBody`, ends it as an
    // answer holding the first `maxBodyBytes` bytes.
    qint64 maxBodyBytes = -1;
    bool truncateBody = false;
    // When set, the body is written to this file (created or emptied first) instead of kept in the response, so
    // a large download never sits in memory; `maxBodyBytes` bounds it all the same. Not with `truncateBody`.
    QString bodyFile;
    std::shared_ptr<HttpCancellation> cancellation;
    // None allows every address. With a policy the environment's proxy settings are not used: the policy must
    // see the address actually connected to.
    ConnectionPolicy connectionPolicy;
};

enum class HttpFailure : uint8_t {
    None,
    Transport,  // no connection, TLS, a broken answer
    TimedOut,
    Cancelled,
    TooManyRedirects,
    // A redirect to a scheme other than http and https, or a request for one.
    RefusedScheme,
    BodyTooLarge,
    // The connection policy refused the address.
    RefusedAddress,
    // The method or a header would have broken the request's lines.
    InvalidRequest,
};

struct HttpResponse {
    int statusCode = 0;
    HttpHeaders headers;
    QByteArray body;
    // Transport failure (no connection, time-out, TLS); empty when an answer arrived, whatever its status.
    QString error;
    HttpFailure failure = HttpFailure::None;
    // The address that answered: the request's, or the last one redirected to.
    QUrl url;
    // The body was cut at the request's `maxBodyBytes`.
    bool truncated = false;

    bool hasAnswer() const { return error.isEmpty(); }
    bool isSuccess() const { return hasAnswer() && statusCode >= 200 && statusCode < 300; }
    bool isCancelled() const { return failure == HttpFailure::Cancelled; }
    // First header of that name, compared without regard to case.
    QByteArray header(const QByteArray& name) const;

    static HttpResponse failed(HttpFailure failure, QString error);
};

// An HTTP client. Completions run on the main run loop, exactly once per request, cancelled requests included.
class HttpClient {
public:
    using Completion = std::function<void(HttpResponse)>;
    virtual ~HttpClient() = default;
    virtual void send(HttpRequest request, Completion completion) = 0;
};

}  // namespace plumloft
