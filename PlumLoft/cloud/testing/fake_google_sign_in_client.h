#pragma once

#include <deque>
#include <utility>

#include "PlumLoft/cloud/google_sign_in_client.h"

namespace plumloft {

// Answers each interactive sign-in with the next scripted result, at once; or, while `waits` holds, keeps it
// running until signing out cancels it, as the browser sign-in does.
class FakeGoogleSignInClient final : public GoogleSignInClient {
public:
    struct Answer {
        std::optional<GoogleSignInResult> result;
        std::optional<GoogleSignInError> error;
    };

    bool hasConfiguration() const override { return !clientId.isEmpty(); }
    void configure(const QString& id) override { clientId = id; }
    void signIn(Completion completion) override {
        ++signIns;
        if (waits) {
            running = std::move(completion);
            return;
        }
        Answer answer = answers.empty() ? Answer{} : answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        completion(answer.result, answer.error);
    }
    void signOut() override {
        ++signOuts;
        if (auto cancelled = std::exchange(running, nullptr)) {
            cancelled(std::nullopt, GoogleSignInError{GoogleSignInError::kCancelled, QStringLiteral("cancelled")});
        }
    }

    QString clientId;
    std::deque<Answer> answers;
    bool waits = false;
    Completion running;
    int signIns = 0;
    int signOuts = 0;
};

}  // namespace plumloft
