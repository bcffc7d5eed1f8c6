#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

#include "platform/browser-bridge/browser_scripting.h"

namespace plumloft {

// A scriptable browser for tests. Results come from a handler (by default every script fails); every script
// and permission question is recorded. `holdScripts` makes `run` wait until `releaseScripts`, to stand in for
// a browser that does not answer. Safe from any thread.
class FakeBrowserScripting final : public BrowserScripting {
public:
    using Handler = std::function<BrowserScriptResult(const BrowserScript&)>;

    struct PermissionQuery {
        QString bundleIdentifier;
        bool askUserIfNeeded = false;
    };

    bool isAvailable() const override { return true; }

    BrowserScriptResult run(const BrowserScript& script) override {
        std::unique_lock lock(mutex_);
        scripts_.push_back(script);
        ++running_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return !holding_; });
        const Handler handler = handler_;
        lock.unlock();
        BrowserScriptResult result = handler ? handler(script) : BrowserScriptResult::failure(QStringLiteral("no handler"));
        lock.lock();
        --running_;
        changed_.notify_all();
        return result;
    }

    int32_t automationPermission(const QString& bundleIdentifier, bool askUserIfNeeded) override {
        std::lock_guard lock(mutex_);
        permissionQueries_.push_back({bundleIdentifier, askUserIfNeeded});
        auto& answers = askUserIfNeeded ? promptAnswers_[bundleIdentifier] : silentAnswers_[bundleIdentifier];
        if (answers.empty()) {
            return AutomationStatus::wouldRequireConsent;
        }
        const int32_t answer = answers.front();
        // The last answer keeps being given.
        if (answers.size() > 1) {
            answers.pop_front();
        }
        return answer;
    }

    // Scripting.
    void setHandler(Handler handler) {
        std::lock_guard lock(mutex_);
        handler_ = std::move(handler);
    }
    // Answers to the silent question, given in order; the last one repeats.
    void setSilentAnswers(const QString& bundleIdentifier, std::vector<int32_t> answers) {
        std::lock_guard lock(mutex_);
        silentAnswers_[bundleIdentifier] = std::deque<int32_t>(answers.begin(), answers.end());
    }
    void setPromptAnswer(const QString& bundleIdentifier, int32_t answer) {
        std::lock_guard lock(mutex_);
        promptAnswers_[bundleIdentifier] = {answer};
    }
    void holdScripts() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void releaseScripts() {
        std::lock_guard lock(mutex_);
        holding_ = false;
        changed_.notify_all();
    }
    // Waits until at least `count` scripts were started.
    void waitForScriptCount(size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return scripts_.size() >= count; });
    }

    std::vector<BrowserScript> scripts() const {
        std::lock_guard lock(mutex_);
        return scripts_;
    }
    std::vector<PermissionQuery> permissionQueries() const {
        std::lock_guard lock(mutex_);
        return permissionQueries_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Handler handler_;
    bool holding_ = false;
    int running_ = 0;
    std::vector<BrowserScript> scripts_;
    std::vector<PermissionQuery> permissionQueries_;
    std::map<QString, std::deque<int32_t>> silentAnswers_;
    std::map<QString, std::deque<int32_t>> promptAnswers_;
};

}  // namespace plumloft
