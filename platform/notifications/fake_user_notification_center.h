#pragma once

#include <map>
#include <vector>

#include "platform/notifications/user_notification_center.h"

namespace plumloft {

// Records what the code under test asked of the notification centre. Pending requests are kept by identifier
// as a real centre keeps them (a second add replaces the first); immediate ones are "shown" at once.
// Completions run synchronously.
class FakeUserNotificationCenter final : public UserNotificationCenter {
public:
    FakeUserNotificationCenter() { setAvailability(Availability::available); }
    // A notification service starts or ends.
    void setAvailabilityForTesting(Availability availability) { setAvailability(availability); }

    void requestAuthorization(AuthorizationCompletion completion) override {
        ++authorizationRequests;
        if (completion) {
            completion(authorizationGranted, authorizationError);
        }
    }
    void add(UserNotificationRequest request, Completion completion = {}) override {
        added.push_back(request);
        pending_.erase(request.identifier);
        if (request.trigger) {
            pending_[request.identifier] = request;
        } else {
            shown.push_back(request);
        }
        if (completion) {
            completion(request.trigger ? std::nullopt : addError);
        }
    }
    void removePendingRequests(const QStringList& identifiers) override {
        for (const QString& identifier : identifiers) {
            removed.push_back(identifier);
            pending_.erase(identifier);
        }
    }
    std::vector<UserNotificationRequest> pendingRequests() const override {
        std::vector<UserNotificationRequest> requests;
        for (const auto& [identifier, request] : pending_) {
            requests.push_back(request);
        }
        return requests;
    }

    std::optional<UserNotificationRequest> pending(const QString& identifier) const {
        const auto found = pending_.find(identifier);
        return found == pending_.end() ? std::nullopt : std::optional(found->second);
    }
    // The minute of a pending request came: it is shown and no longer pending.
    void deliverPending(const QString& identifier) {
        const auto found = pending_.find(identifier);
        if (found != pending_.end()) {
            shown.push_back(found->second);
            pending_.erase(found);
        }
    }
    void clearRecords() {
        added.clear();
        shown.clear();
        removed.clear();
    }

    // Scripting.
    bool authorizationGranted = true;
    std::optional<QString> authorizationError;
    std::optional<QString> addError;

    // Records.
    int authorizationRequests = 0;
    std::vector<UserNotificationRequest> added;
    std::vector<UserNotificationRequest> shown;
    std::vector<QString> removed;

private:
    std::map<QString, UserNotificationRequest> pending_;
};

}  // namespace plumloft
