#include "PlumLoft/cloud/apple_web_sign_in.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QUrlQuery>
#include <mutex>

#include "PlumLoft/cloud/sign_in_flow.h"
#include "PlumLoft/cloud/testing/raw_http_client.h"
#include "platform/cloud/testing/cloud_test_support.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/network/loopback_listener.h"

namespace plumloft {
namespace {

using testing::callbackPost;
using testing::pumpUntil;
using testing::sendRaw;
using Failure = AppleWebSignIn::Failure;
using Handoff = AppleWebSignIn::Handoff;

// A network whose listener cannot be made, or is ready without a port.
class BrokenNetwork final : public LoopbackNetwork {
public:
    explicit BrokenNetwork(bool creates) : creates_(creates) {}
    std::unique_ptr<LoopbackListener> makeListener(LoopbackListener::Executor executor) override {
        if (!creates_) {
            return nullptr;
        }
        class PortlessListener final : public LoopbackListener {
        public:
            explicit PortlessListener(Executor executor) : executor_(std::move(executor)) {}
            void setStateHandler(std::function<void(State, const QString&)> handler) override { handler_ = std::move(handler); }
            void setNewConnectionHandler(std::function<void(std::shared_ptr<LoopbackConnection>)>) override {}
            void start() override {
                executor_([handler = handler_] { handler(State::ready, {}); });
            }
            std::optional<uint16_t> port() const override { return std::nullopt; }
            void cancel() override {}

        private:
            Executor executor_;
            std::function<void(State, const QString&)> handler_;
        };
        return std::make_unique<PortlessListener>(std::move(executor));
    }

private:
    bool creates_;
};

class AppleWebSignInTest : public ::testing::Test {
protected:
    void start(LoopbackNetwork& network = LoopbackNetwork::system(),
               const QUrl& page = QUrl(QStringLiteral("https://signin.example.com/?stale=1"))) {
        attempt_ = AppleWebSignIn::create(
            page, [this](const QUrl& address) { opened_.push_back(address); },
            [this](const QString& line) {
                std::lock_guard lock(mutex_);
                log_.append(line);
            },
            network);
        attempt_->start([this](const AppleWebSignIn::Result& result, AppleWebSignIn::Reply reply) {
            result_ = result;
            reply_ = std::move(reply);
            ++completions_;
        });
        ASSERT_TRUE(pumpUntil(loop_, [this] { return !opened_.empty() || result_.has_value(); }));
    }
    uint16_t port() const { return attempt_->port(); }
    QByteArray form(const QString& state, const QByteArray& token, const QByteArray& rest = {}) const {
        return "state=" + QUrl::toPercentEncoding(state) + "&appleIdToken=" + token + rest;
    }
    QByteArray await(std::future<QByteArray>& answer) {
        EXPECT_TRUE(pumpUntil(loop_, [&] { return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return answer.get();
    }
    QStringList logLines() {
        std::lock_guard lock(mutex_);
        return log_;
    }
    void settle() {
        pumpUntil(
            loop_, [] { return false; }, 0.1);
    }

    ManualRunLoop loop_;
    std::shared_ptr<AppleWebSignIn> attempt_;
    std::vector<QUrl> opened_;
    std::optional<AppleWebSignIn::Result> result_;
    AppleWebSignIn::Reply reply_;
    int completions_ = 0;
    std::mutex mutex_;
    QStringList log_;
};

TEST_F(AppleWebSignInTest, TheBrowserOpensThePageWithExactlyProviderClientPortAndState) {
    start();
    ASSERT_EQ(opened_.size(), 1u);
    const QUrl opened = opened_.front();
    EXPECT_EQ(opened.host(), "signin.example.com");
    EXPECT_EQ(opened.path(), "/");
    const auto items = QUrlQuery(opened).queryItems();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], qMakePair(QStringLiteral("provider"), QStringLiteral("apple")));
    EXPECT_EQ(items[1], qMakePair(QStringLiteral("client"), QStringLiteral("mac")));
    EXPECT_EQ(items[2], qMakePair(QStringLiteral("port"), QString::number(port())));
    EXPECT_EQ(items[3].first, "state");
    EXPECT_EQ(items[3].second, attempt_->state());
    EXPECT_EQ(attempt_->state().size(), 43);
}

TEST_F(AppleWebSignInTest, AValidCallbackHandsTheTokenOverAndTheBrowserShowsTheOutcome) {
    start();
    auto icon = sendRaw(port(), "GET /favicon.ico HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port()) + "\r\n\r\n");
    EXPECT_TRUE(await(icon).startsWith("HTTP/1.1 404 Not Found\r\n")) << "other paths get 404 and the attempt waits on";
    EXPECT_FALSE(result_);

    auto winner = sendRaw(
        port(), callbackPost(port(), form(attempt_->state(), "eyJ.token.sig", "&appleNonce=n0nce&displayName=Mary+Ann+Smith")),
        7);
    ASSERT_TRUE(pumpUntil(loop_, [this] { return result_.has_value(); }));
    ASSERT_TRUE(std::holds_alternative<Handoff>(*result_));
    EXPECT_EQ(std::get<Handoff>(*result_), (Handoff{"eyJ.token.sig", QStringLiteral("n0nce"), "Mary Ann Smith"}));

    reply_(AppleWebSignIn::Outcome::signedIn);
    reply_(AppleWebSignIn::Outcome::failed);
    const QByteArray page = await(winner);
    EXPECT_TRUE(page.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(page.contains("<h1>You're signed in</h1><p>You can go back to PlumLoft.</p>"));
    EXPECT_EQ(completions_, 1);

    for (const QString& line : logLines()) {
        EXPECT_FALSE(line.contains("eyJ") || line.contains("n0nce") || line.contains(attempt_->state())) << line.toStdString();
    }
}

TEST_F(AppleWebSignInTest, RefusedPostsLeaveTheAttemptWaitingForAValidOne) {
    start();
    ASSERT_FALSE(result_.has_value()) << "the attempt ended before any post:\n"
                                      << logLines().join(QLatin1Char('\n')).toStdString();
    struct Case {
        const char* name;
        QByteArray request;
        QByteArray expectedStart;
    };
    const QByteArray goodForm = form(attempt_->state(), "tok");
    // The state is random: its first character is replaced by one it cannot already be.
    const QString wrongState =
        (attempt_->state().startsWith(QLatin1Char('x')) ? QStringLiteral("y") : QStringLiteral("x")) + attempt_->state().mid(1);
    const std::vector<Case> cases{
        {"a wrong state", callbackPost(port(), form(wrongState, "tok")), "HTTP/1.1 400 Bad Request\r\n"},
        {"a state of another length", callbackPost(port(), form(attempt_->state() + "x", "tok")), "HTTP/1.1 400 Bad Request\r\n"},
        {"no state", callbackPost(port(), "appleIdToken=tok"), "HTTP/1.1 400 Bad Request\r\n"},
        {"an empty token", callbackPost(port(), form(attempt_->state(), "")), "HTTP/1.1 400 Bad Request\r\n"},
        {"a foreign host", callbackPost(port(), goodForm, "evil.example:80"), "HTTP/1.1 404 Not Found\r\n"},
        {"localhost instead of the address", callbackPost(port(), goodForm, "localhost:" + QByteArray::number(port())),
         "HTTP/1.1 404 Not Found\r\n"},
        {"another method",
         "GET /callback?" + goodForm + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port()) + "\r\n\r\n",
         "HTTP/1.1 404 Not Found\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = sendRaw(port(), c.request);
        const QByteArray page = await(answer);
        EXPECT_TRUE(page.startsWith(c.expectedStart)) << page.left(80).toStdString();
        if (c.expectedStart.contains("400")) {
            EXPECT_TRUE(page.contains("This sign-in link has expired"));
        }
        EXPECT_FALSE(result_);
    }
    EXPECT_EQ(logLines().count("Apple web sign-in: a post with the wrong state or no token was refused"), 4);

    auto valid = sendRaw(port(), callbackPost(port(), goodForm + "&appleNonce="));
    ASSERT_TRUE(pumpUntil(loop_, [this] { return result_.has_value(); }));
    EXPECT_EQ(std::get<Handoff>(*result_), (Handoff{"tok", std::nullopt, ""})) << "an empty nonce is none, a missing name empty";
    reply_(AppleWebSignIn::Outcome::failed);
    EXPECT_TRUE(await(valid).contains("<h1>Couldn't sign in</h1><p>Go back to PlumLoft and try again.</p>"));
}

TEST_F(AppleWebSignInTest, BrokenOrOversizedRequestsAreDroppedWithoutAnAnswer) {
    start();
    auto malformed = sendRaw(port(), "POST\r\n\r\n");
    EXPECT_TRUE(await(malformed).isEmpty());
    auto oversized = sendRaw(port(), "POST /callback HTTP/1.1\r\nContent-Length: 70000\r\n\r\n");
    EXPECT_TRUE(await(oversized).isEmpty());
    EXPECT_EQ(logLines().count("Apple web sign-in: a request was dropped (malformed)"), 2);

    // A connection that sends nothing is closed after 10 s.
    auto silent = sendRaw(port(), {});
    settle();
    loop_.advance(AppleWebSignIn::kRequestTimeout);
    EXPECT_TRUE(await(silent).isEmpty());
    EXPECT_TRUE(logLines().contains("Apple web sign-in: a request was dropped (timed out)"));
    EXPECT_FALSE(result_);
}

TEST_F(AppleWebSignInTest, AWinnerWithoutAReplyGetsTheNeutralPageAfterTheCapAndALateReplyDoesNothing) {
    start();
    auto winner = sendRaw(port(), callbackPost(port(), form(attempt_->state(), "tok")));
    ASSERT_TRUE(pumpUntil(loop_, [this] { return result_.has_value(); }));
    // The winner's request timer passes without closing it.
    settle();
    loop_.advance(AppleWebSignIn::kRequestTimeout);
    settle();
    loop_.advance(AppleWebSignIn::kReplyCap);
    const QByteArray page = await(winner);
    EXPECT_TRUE(page.contains("<h1>Go back to PlumLoft</h1>")) << page.toStdString();
    reply_(AppleWebSignIn::Outcome::signedIn);
    settle();
    EXPECT_EQ(completions_, 1);
}

TEST_F(AppleWebSignInTest, CancelTimeOutAndListenerFailuresEndTheAttemptOnce) {
    start();
    attempt_->cancel();
    attempt_->cancel();
    ASSERT_TRUE(pumpUntil(loop_, [this] { return result_.has_value(); }));
    EXPECT_EQ(std::get<Failure>(*result_), Failure::cancelled);
    settle();
    EXPECT_EQ(logLines().count("Apple web sign-in: cancelled"), 1);
    auto late = sendRaw(port(), callbackPost(port(), form(attempt_->state(), "tok")));
    EXPECT_TRUE(await(late).isEmpty()) << "the listener is closed";

    result_.reset();
    opened_.clear();
    start();
    loop_.advance(AppleWebSignIn::kTimeout);
    ASSERT_TRUE(pumpUntil(loop_, [this] { return result_.has_value(); }));
    EXPECT_EQ(std::get<Failure>(*result_), Failure::timedOut);
    EXPECT_TRUE(logLines().contains("Apple web sign-in: timed out waiting for the browser"));

    for (const bool creates : {false, true}) {
        SCOPED_TRACE(creates ? "a listener without a port" : "no listener");
        BrokenNetwork network(creates);
        result_.reset();
        opened_.clear();
        start(network);
        ASSERT_TRUE(result_.has_value()) << "ends at once, not after 600 s";
        EXPECT_EQ(std::get<Failure>(*result_), Failure::couldNotListen);
        EXPECT_TRUE(opened_.empty());
    }
}

TEST_F(AppleWebSignInTest, AtMostSixteenConnectionsAreHeldAtOnce) {
    start();
    std::vector<std::future<QByteArray>> idle;
    for (size_t i = 0; i < AppleWebSignIn::kMaxConnections; ++i) {
        idle.push_back(sendRaw(port(), "POST /callback HTTP/1.1\r\n"));
    }
    settle();
    auto refused = sendRaw(port(), callbackPost(port(), form(attempt_->state(), "tok")));
    EXPECT_TRUE(await(refused).isEmpty());
    EXPECT_FALSE(result_);
    loop_.advance(AppleWebSignIn::kRequestTimeout);
    for (auto& connection : idle) {
        await(connection);
    }
    auto valid = sendRaw(port(), callbackPost(port(), form(attempt_->state(), "tok")));
    ASSERT_TRUE(pumpUntil(loop_, [this] { return result_.has_value(); }));
    EXPECT_TRUE(std::holds_alternative<Handoff>(*result_));
    reply_(AppleWebSignIn::Outcome::signedIn);
    await(valid);
}

TEST(SignInFlow, StatesClaimsComparisonsAndFlowAddresses) {
    for (int i = 0; i < 20; ++i) {
        const QString state = makeSignInState();
        EXPECT_EQ(state.size(), 43);
        EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]+$").match(state).hasMatch()) << state.toStdString();
    }

    auto token = [](const QByteArray& payload) {
        return QString::fromLatin1("header." + payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals) +
                                   ".sig");
    };
    EXPECT_EQ(decodeIDTokenClaims(token(R"({"sub":"001.abc","email":"a@b.c"})")).subject, QStringLiteral("001.abc"));
    EXPECT_EQ(decodeIDTokenClaims(token(R"({"sub":"001.abc","email":"a@b.c"})")).email, "a@b.c");
    for (const QString& bad : {QStringLiteral("nodot"), QStringLiteral("a.!!!.c"), token("[1,2]"), token("not json")}) {
        const IDTokenClaims claims = decodeIDTokenClaims(bad);
        EXPECT_FALSE(claims.subject) << bad.toStdString();
        EXPECT_TRUE(claims.email.isEmpty());
    }
    EXPECT_FALSE(decodeIDTokenClaims(token(R"({"sub":42})")).subject);

    EXPECT_TRUE(constantTimeEquals("abc", QStringLiteral("abc")));
    EXPECT_FALSE(constantTimeEquals("abc", QStringLiteral("abd")));
    EXPECT_FALSE(constantTimeEquals("abc", QStringLiteral("abcd")));
    EXPECT_FALSE(constantTimeEquals("abc", std::nullopt));
    EXPECT_FALSE(constantTimeEquals("", QStringLiteral("")));

    const SignInFlowAddresses flow({"signin.example.com", "demo.firebaseapp.com", "appleid.apple.com"});
    struct Case {
        const char* address;
        bool expected;
    };
    for (const Case& c : std::vector<Case>{{"  127.0.0.1:4000/CALLBACK  ", true},
                                           {"http://127.0.0.1:4000/callback?state=x", true},
                                           {"http://127.0.0.1:4000/other", false},
                                           {"https://signin.example.com./", true},
                                           {"https://appleid.apple.com/auth/authorize", true},
                                           {"https://sub.signin.example.com/", false},
                                           {"http://localhost:4000/callback", false},
                                           {"", false}}) {
        EXPECT_EQ(flow.isSignInFlowURL(c.address), c.expected) << c.address;
    }
}

}  // namespace
}  // namespace plumloft
