#pragma once

#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "platform/foundation/date.h"

namespace plumloft {

class LoopbackNetwork;
class SerialQueue;
namespace LoopbackHTTP {
struct Request;
}

// One sign-in with Apple in the user's browser: a listener on 127.0.0.1 waits while the hosted sign-in page,
// opened with the listener's port and a random state, performs the Apple sign-in and posts the identity
// token back to "/callback". The first valid post wins; the browser then waits (at most `replyCap`) for the
// application to say whether its own sign-in worked. All state lives on the private queue
// "plumloft.applewebsignin"; the completion and the opening of the browser run on the main run loop.
// Never logs the token, the nonce or the state.
class AppleWebSignIn : public std::enable_shared_from_this<AppleWebSignIn> {
public:
    enum class Failure { couldNotListen, timedOut, cancelled };
    enum class Outcome { signedIn, failed };
    struct Handoff {
        QString idToken;
        std::optional<QString> rawNonce;
        QString displayName;
        bool operator==(const Handoff&) const = default;
    };
    using Result = std::variant<Handoff, Failure>;
    // Called once, from any thread, after a success; later calls and calls after a failure do nothing.
    using Reply = std::function<void(Outcome)>;
    using Completion = std::function<void(const Result& result, Reply reply)>;

    static constexpr TimeInterval kTimeout = 600;
    static constexpr TimeInterval kRequestTimeout = 10;
    static constexpr TimeInterval kReplyCap = 20;
    static constexpr qsizetype kRequestCap = 65536;
    static constexpr size_t kMaxConnections = 16;

    static std::shared_ptr<AppleWebSignIn> create(QUrl pageURL, std::function<void(const QUrl&)> openURL,
                                                  std::function<void(const QString&)> log, LoopbackNetwork& network);
    ~AppleWebSignIn();
    AppleWebSignIn(const AppleWebSignIn&) = delete;
    AppleWebSignIn& operator=(const AppleWebSignIn&) = delete;

    // Both return at once; the work runs on the private queue.
    void start(Completion completion);
    void cancel();

    const QString& state() const { return state_; }
    // 0 until the listener is ready.
    uint16_t port() const { return port_.load(); }

private:
    struct Connection;
    struct Core;
    AppleWebSignIn(QUrl pageURL, std::function<void(const QUrl&)> openURL, std::function<void(const QString&)> log,
                   LoopbackNetwork& network);

    // Private queue only.
    void begin(Completion completion);
    void listenerReady();
    void accept(std::shared_ptr<Connection> connection);
    void read(const std::shared_ptr<Connection>& connection);
    void handle(const std::shared_ptr<Connection>& connection, const LoopbackHTTP::Request& request);
    void answer(const std::shared_ptr<Connection>& connection, const QString& status, const QString& body);
    void drop(const std::shared_ptr<Connection>& connection);
    void finish(Result result);
    void sendReply(Outcome outcome);
    void answerWinner(const QString& title, const QString& message);
    // Runs `task` on the private queue after `delay` of the main run loop's time.
    void after(TimeInterval delay, std::function<void()> task);

    const QUrl pageURL_;
    const std::function<void(const QUrl&)> openURL_;
    const std::function<void(const QString&)> log_;
    LoopbackNetwork& network_;
    const QString state_;
    std::atomic<uint16_t> port_{0};
    std::shared_ptr<SerialQueue> queue_;
    std::unique_ptr<Core> core_;  // private queue only
};

}  // namespace plumloft
