#pragma once

#include <QString>
#include <atomic>
#include <utility>
#include <vector>

#include "platform/network/http_client.h"

namespace plumloft {

// Sends `request` and waits for its answer on the calling thread, a worker thread: the client's completion
// must run elsewhere (the main run loop). Gives up with an error as soon as `cancelled` turns true.
HttpResponse sendAndWait(HttpClient& http, HttpRequest request, const std::atomic<bool>& cancelled);

// An application/x-www-form-urlencoded body of the fields in order.
QByteArray formEncoded(const std::vector<std::pair<QString, QString>>& fields);

}  // namespace plumloft
