#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/network/http_client.h"

namespace plumloft {

// Records requests; a test answers them in any order, or installs a responder that answers at once.
class FakeHttpClient final : public HttpClient {
public:
    using Responder = std::function<std::optional<HttpResponse>(const HttpRequest&)>;

    void send(HttpRequest request, Completion completion) override {
        if (responder_) {
            if (auto response = responder_(request)) {
                sent_.push_back(request);
                completion(std::move(*response));
                return;
            }
        }
        sent_.push_back(request);
        pending_.push_back({std::move(request), std::move(completion)});
    }

    void setResponder(Responder responder) { responder_ = std::move(responder); }
    // Every request sent so far, answered or not.
    const std::vector<HttpRequest>& sentRequests() const { return sent_; }
    size_t pendingCount() const { return pending_.size(); }
    const HttpRequest& pendingRequest(size_t index) const { return pending_.at(index).request; }
    // Answers the oldest pending request.
    void respond(HttpResponse response) {
        auto next = std::move(pending_.front());
        pending_.pop_front();
        next.completion(std::move(response));
    }
    void respond(int status, QByteArray body) {
        HttpResponse response;
        response.statusCode = status;
        response.body = std::move(body);
        respond(std::move(response));
    }
    void fail(const QString& error) {
        HttpResponse response;
        response.error = error;
        respond(std::move(response));
    }

private:
    struct Pending {
        HttpRequest request;
        Completion completion;
    };
    Responder responder_;
    std::vector<HttpRequest> sent_;
    std::deque<Pending> pending_;
};

}  // namespace plumloft
