#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/network/http_client.h"

namespace plumloft {

// Records requests; a test answers them in any order, or installs a responder that answers at once. Answers
// carry the request's address unless the test gives another; a request cancelled before it is answered
// completes as cancelled when `completeCancelled` runs, or at once when it was cancelled before being sent.
class FakeHttpClient final : public HttpClient {
public:
    using Responder = std::function<std::optional<HttpResponse>(const HttpRequest&)>;

    void send(HttpRequest request, Completion completion) override {
        sent_.push_back(request);
        if (request.cancellation && request.cancellation->isCancelled()) {
            completion(HttpResponse::failed(HttpFailure::Cancelled, QStringLiteral("Cancelled")));
            return;
        }
        if (responder_) {
            if (auto response = responder_(request)) {
                completion(addressed(std::move(*response), request));
                return;
            }
        }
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
        next.completion(addressed(std::move(response), next.request));
    }
    void respond(int status, QByteArray body) {
        HttpResponse response;
        response.statusCode = status;
        response.body = std::move(body);
        respond(std::move(response));
    }
    void fail(const QString& error) { respond(HttpResponse::failed(HttpFailure::Transport, error)); }
    // Completes every pending request whose cancellation was asked for, in order.
    void completeCancelled() {
        std::deque<Pending> still;
        std::vector<Pending> cancelled;
        for (auto& pending : pending_) {
            if (pending.request.cancellation && pending.request.cancellation->isCancelled()) {
                cancelled.push_back(std::move(pending));
            } else {
                still.push_back(std::move(pending));
            }
        }
        pending_ = std::move(still);
        for (auto& pending : cancelled) {
            pending.completion(HttpResponse::failed(HttpFailure::Cancelled, QStringLiteral("Cancelled")));
        }
    }

private:
    struct Pending {
        HttpRequest request;
        Completion completion;
    };
    static HttpResponse addressed(HttpResponse response, const HttpRequest& request) {
        if (response.url.isEmpty()) {
            response.url = request.url;
        }
        return response;
    }
    Responder responder_;
    std::vector<HttpRequest> sent_;
    std::deque<Pending> pending_;
};

}  // namespace plumloft
