#include "PlumLoft/cloud/apple_web_sign_in.h"

#include <QUrlQuery>
#include <map>

#include "PlumLoft/cloud/loopback_http.h"
#include "PlumLoft/cloud/sign_in_flow.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/serial_queue.h"
#include "platform/network/loopback_listener.h"

namespace plumloft {

struct AppleWebSignIn::Connection {
    std::shared_ptr<LoopbackConnection> link;
    QByteArray buffer;
};

struct AppleWebSignIn::Core {
    std::unique_ptr<LoopbackListener> listener;
    std::map<const Connection*, std::shared_ptr<Connection>> connections;
    std::shared_ptr<Connection> winner;
    bool replied = false;
    bool finished = false;
    Completion completion;
};

namespace {

const QString kNeutralTitle = QStringLiteral("Go back to PlumLoft");
const QString kNeutralMessage = QStringLiteral("Go back to PlumLoft to finish signing in.");

}  // namespace

std::shared_ptr<AppleWebSignIn> AppleWebSignIn::create(QUrl pageURL, std::function<void(const QUrl&)> openURL,
                                                       std::function<void(const QString&)> log, LoopbackNetwork& network) {
    return std::shared_ptr<AppleWebSignIn>(new AppleWebSignIn(std::move(pageURL), std::move(openURL), std::move(log), network));
}

AppleWebSignIn::AppleWebSignIn(QUrl pageURL, std::function<void(const QUrl&)> openURL, std::function<void(const QString&)> log,
                               LoopbackNetwork& network)
    : pageURL_(std::move(pageURL)),
      openURL_(std::move(openURL)),
      log_(std::move(log)),
      network_(network),
      state_(makeSignInState()),
      queue_(std::make_shared<SerialQueue>("plumloft.applewebsignin")),
      core_(std::make_unique<Core>()) {}

AppleWebSignIn::~AppleWebSignIn() {
    // The last reference may go on the private queue itself (a reply task); the queue then finishes on its own.
    if (core_->listener) {
        core_->listener->cancel();
        core_->listener.reset();
    }
    for (auto& [key, connection] : core_->connections) {
        connection->link->cancel();
    }
}

void AppleWebSignIn::after(TimeInterval delay, std::function<void()> task) {
    RunLoop::main().postAfter(delay, [queue = std::weak_ptr<SerialQueue>(queue_), task = std::move(task)]() mutable {
        if (auto alive = queue.lock()) {
            alive->async(std::move(task));
        }
    });
}

void AppleWebSignIn::start(Completion completion) {
    queue_->async(
        [self = shared_from_this(), completion = std::move(completion)]() mutable { self->begin(std::move(completion)); });
}

void AppleWebSignIn::cancel() {
    queue_->async([self = shared_from_this()] {
        if (!self->core_->finished) {
            self->log_(QStringLiteral("Apple web sign-in: cancelled"));
            self->finish(Failure::cancelled);
        }
    });
}

void AppleWebSignIn::begin(Completion completion) {
    core_->completion = std::move(completion);
    const std::weak_ptr<AppleWebSignIn> weak = weak_from_this();
    // Reports run on the private queue and hold the attempt weakly.
    auto executor = [queue = std::weak_ptr<SerialQueue>(queue_)](std::function<void()> task) {
        if (auto alive = queue.lock()) {
            alive->async(std::move(task));
        }
    };
    core_->listener = network_.makeListener(executor);
    if (!core_->listener) {
        log_(QStringLiteral("Apple web sign-in: couldn't create the listener"));
        finish(Failure::couldNotListen);
        return;
    }
    core_->listener->setStateHandler([weak](LoopbackListener::State state, const QString& error) {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        if (state == LoopbackListener::State::ready) {
            self->listenerReady();
            return;
        }
        self->log_(QStringLiteral("Apple web sign-in: listener failed: ") + error);
        if (!self->core_->finished) {
            self->finish(Failure::couldNotListen);
        }
    });
    core_->listener->setNewConnectionHandler([weak](std::shared_ptr<LoopbackConnection> link) {
        if (auto self = weak.lock()) {
            self->accept(std::make_shared<Connection>(Connection{std::move(link), {}}));
        } else {
            link->cancel();
        }
    });
    core_->listener->start();
    after(kTimeout, [weak] {
        auto self = weak.lock();
        if (self && !self->core_->finished) {
            self->log_(QStringLiteral("Apple web sign-in: timed out waiting for the browser"));
            self->finish(Failure::timedOut);
        }
    });
}

void AppleWebSignIn::listenerReady() {
    if (core_->finished || !core_->listener) {
        return;
    }
    const std::optional<uint16_t> port = core_->listener->port();
    if (!port || *port == 0) {
        // Nothing could reach a listener without a port: end now rather than after the overall time-out.
        finish(Failure::couldNotListen);
        return;
    }
    port_ = *port;
    QUrl address = pageURL_;
    if (!address.isValid() || address.isRelative()) {
        finish(Failure::couldNotListen);
        return;
    }
    QUrlQuery query;
    query.setQueryItems({{QStringLiteral("provider"), QStringLiteral("apple")},
                         {QStringLiteral("client"), QStringLiteral("mac")},
                         {QStringLiteral("port"), QString::number(*port)},
                         {QStringLiteral("state"), state_}});
    address.setQuery(query);
    if (!address.isValid()) {
        finish(Failure::couldNotListen);
        return;
    }
    log_(QStringLiteral("Apple web sign-in: opening the browser, waiting on port ") + QString::number(*port));
    RunLoop::main().post([openURL = openURL_, address] { openURL(address); });
}

void AppleWebSignIn::accept(std::shared_ptr<Connection> connection) {
    if (core_->finished || core_->connections.size() >= kMaxConnections) {
        connection->link->cancel();
        return;
    }
    core_->connections.emplace(connection.get(), connection);
    after(kRequestTimeout, [weak = weak_from_this(), weakConnection = std::weak_ptr<Connection>(connection)] {
        auto self = weak.lock();
        auto connection = weakConnection.lock();
        if (!self || !connection || connection == self->core_->winner || !self->core_->connections.count(connection.get())) {
            return;
        }
        self->log_(QStringLiteral("Apple web sign-in: a request was dropped (timed out)"));
        self->drop(connection);
    });
    read(connection);
}

void AppleWebSignIn::read(const std::shared_ptr<Connection>& connection) {
    connection->link->receive(8192,
                              [weak = weak_from_this(), connection](QByteArray bytes, bool ended, std::optional<QString> error) {
                                  auto self = weak.lock();
                                  if (!self || !self->core_->connections.count(connection.get())) {
                                      return;
                                  }
                                  connection->buffer.append(bytes);
                                  const LoopbackHTTP::Parse verdict = LoopbackHTTP::parse(connection->buffer, kRequestCap);
                                  switch (verdict.kind) {
                                  case LoopbackHTTP::Parse::Kind::request:
                                      self->handle(connection, verdict.request);
                                      return;
                                  case LoopbackHTTP::Parse::Kind::malformed:
                                  case LoopbackHTTP::Parse::Kind::tooLarge:
                                      self->log_(QStringLiteral("Apple web sign-in: a request was dropped (malformed)"));
                                      self->drop(connection);
                                      return;
                                  case LoopbackHTTP::Parse::Kind::incomplete:
                                      if (!ended && !error) {
                                          self->read(connection);
                                      } else {
                                          self->drop(connection);
                                      }
                                      return;
                                  }
                              });
}

void AppleWebSignIn::handle(const std::shared_ptr<Connection>& connection, const LoopbackHTTP::Request& request) {
    // Only requests addressed to this listener by its own address: a page on another name that resolves to
    // the loopback address (DNS rebinding) is not the sign-in page's browser tab.
    const bool ownHost = request.host == QStringLiteral("127.0.0.1:") + QString::number(port_.load());
    if (request.method != QLatin1String("POST") || request.path != QLatin1String("/callback") || !ownHost) {
        answer(connection, QStringLiteral("404 Not Found"), QStringLiteral("Not found"));
        return;
    }
    const std::map<QString, QString> form = LoopbackHTTP::parseForm(request.body);
    auto field = [&form](const char* name) -> std::optional<QString> {
        const auto it = form.find(QString::fromLatin1(name));
        return it == form.end() ? std::nullopt : std::optional<QString>(it->second);
    };
    const QString token = field("appleIdToken").value_or(QString());
    const bool valid = constantTimeEquals(state_, field("state")) && !token.isEmpty();
    if (valid && !core_->finished) {
        core_->winner = connection;
        Handoff handoff;
        handoff.idToken = token;
        const std::optional<QString> nonce = field("appleNonce");
        if (nonce && !nonce->isEmpty()) {
            handoff.rawNonce = nonce;
        }
        handoff.displayName = field("displayName").value_or(QString());
        log_(QStringLiteral("Apple web sign-in: received the Apple token"));
        after(kReplyCap, [self = shared_from_this()] {
            if (self->core_->winner && !self->core_->replied) {
                self->core_->replied = true;
                self->answerWinner(kNeutralTitle, kNeutralMessage);
            }
        });
        finish(std::move(handoff));
        return;
    }
    if (valid) {
        answer(connection, QStringLiteral("200 OK"), LoopbackHTTP::page(kNeutralTitle, kNeutralMessage));
        return;
    }
    log_(QStringLiteral("Apple web sign-in: a post with the wrong state or no token was refused"));
    answer(connection, QStringLiteral("400 Bad Request"),
           LoopbackHTTP::page(QStringLiteral("This sign-in link has expired"),
                              QStringLiteral("Go back to PlumLoft and try again.")));
}

void AppleWebSignIn::answer(const std::shared_ptr<Connection>& connection, const QString& status, const QString& body) {
    connection->link->send(LoopbackHTTP::response(status, body), [self = shared_from_this(), connection] {
        connection->link->cancel();
        self->core_->connections.erase(connection.get());
    });
}

void AppleWebSignIn::drop(const std::shared_ptr<Connection>& connection) {
    core_->connections.erase(connection.get());
    connection->link->cancel();
}

void AppleWebSignIn::finish(Result result) {
    if (core_->finished) {
        return;
    }
    core_->finished = true;
    if (core_->listener) {
        core_->listener->cancel();
        core_->listener.reset();
    }
    for (auto it = core_->connections.begin(); it != core_->connections.end();) {
        if (it->second == core_->winner) {
            ++it;
            continue;
        }
        it->second->link->cancel();
        it = core_->connections.erase(it);
    }
    Completion completion = std::exchange(core_->completion, nullptr);
    if (!completion) {
        return;
    }
    if (std::holds_alternative<Failure>(result) && core_->winner) {
        drop(core_->winner);
        core_->winner.reset();
    }
    // The reply holds the attempt, so a winner waits for its page even when no one else keeps the attempt.
    Reply reply = [self = shared_from_this()](Outcome outcome) {
        self->queue_->async([self, outcome] { self->sendReply(outcome); });
    };
    RunLoop::main().post([completion = std::move(completion), result = std::move(result), reply = std::move(reply)] {
        completion(result, reply);
    });
}

void AppleWebSignIn::sendReply(Outcome outcome) {
    if (core_->replied || !core_->winner) {
        return;
    }
    core_->replied = true;
    if (outcome == Outcome::signedIn) {
        answerWinner(QStringLiteral("You're signed in"), QStringLiteral("You can go back to PlumLoft."));
    } else {
        answerWinner(QStringLiteral("Couldn't sign in"), QStringLiteral("Go back to PlumLoft and try again."));
    }
}

void AppleWebSignIn::answerWinner(const QString& title, const QString& message) {
    answer(core_->winner, QStringLiteral("200 OK"), LoopbackHTTP::page(title, message));
}

}  // namespace plumloft
