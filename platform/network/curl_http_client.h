#pragma once

#include <QByteArrayList>
#include <memory>
#include <mutex>

#include "platform/network/http_client.h"

namespace plumloft {

class RunLoop;

// libcurl on a worker thread of its own: requests run concurrently on one multi handle; each completion is
// posted to `completionLoop` (the main run loop by default). The library is opened and the thread started by
// the first request, so a client costs nothing at start. Destruction abandons unfinished requests without
// calling their completions.
class CurlHttpClient final : public HttpClient {
public:
    struct Options {
        // Host and port rewrites in curl's --connect-to form ("HOST:PORT:CONNECT-HOST:CONNECT-PORT", empty parts
        // match anything): the request keeps its address and Host header but connects elsewhere. Tests send
        // every host to a loopback server this way.
        QByteArrayList connectTo;
    };

    explicit CurlHttpClient(RunLoop* completionLoop = nullptr);
    CurlHttpClient(RunLoop* completionLoop, Options options);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void send(HttpRequest request, Completion completion) override;

private:
    class Worker;
    RunLoop* loop_;
    Options options_;
    std::once_flag started_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace plumloft
