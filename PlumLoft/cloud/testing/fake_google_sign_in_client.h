#pragma once

#include <deque>

#include "PlumLoft/cloud/google_sign_in_client.h"

namespace plumloft {

// Answers each interactive sign-in with the next scripted result, at once.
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
        Answer answer = answers.empty() ? Answer{} : answers.front();
        if (!answers.empty()) {
            answers.pop_front();
        }
        completion(answer.result, answer.error);
    }
    void signOut() override { ++signOuts; }

    QString clientId;
    std::deque<Answer> answers;
    int signIns = 0;
    int signOuts = 0;
};

}  // namespace plumloft
