#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

#include "platform/foundation/date.h"

namespace plumloft {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    TimeInterval timeout = 30;
};

struct HttpResponse {
    int statusCode = 0;
    HttpHeaders headers;
    QByteArray body;
    // Transport failure (no connection, time-out, TLS); empty when an answer arrived, whatever its status.
    QString error;

    bool hasAnswer() const { return error.isEmpty(); }
    bool isSuccess() const { return hasAnswer() && statusCode >= 200 && statusCode < 300; }
    // First header of that name, compared without regard to case.
    QByteArray header(const QByteArray& name) const;
};

// An HTTP client for JSON requests. Completions run on the main run loop.
class HttpClient {
public:
    using Completion = std::function<void(HttpResponse)>;
    virtual ~HttpClient() = default;
    virtual void send(HttpRequest request, Completion completion) = 0;
};

}  // namespace plumloft
