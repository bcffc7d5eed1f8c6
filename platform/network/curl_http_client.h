#pragma once

#include <memory>

#include "platform/network/http_client.h"

namespace plumloft {

class RunLoop;

// libcurl on a worker thread of its own: requests run concurrently on one multi handle; each completion is
// posted to `completionLoop` (the main run loop by default). Destruction abandons unfinished requests
// without calling their completions.
class CurlHttpClient final : public HttpClient {
public:
    explicit CurlHttpClient(RunLoop* completionLoop = nullptr);
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void send(HttpRequest request, Completion completion) override;

private:
    class Worker;
    std::unique_ptr<Worker> worker_;
};

}  // namespace plumloft
