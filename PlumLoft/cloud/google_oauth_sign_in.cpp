#include "PlumLoft/cloud/google_oauth_sign_in.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <map>

#include "PlumLoft/cloud/loopback_http.h"
#include "PlumLoft/cloud/sign_in_flow.h"
#include "platform/cloud/blocking_http.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/serial_queue.h"
#include "platform/foundation/text_logger.h"
#include "platform/network/http_client.h"
#include "platform/network/loopback_listener.h"

namespace plumloft {
namespace {

constexpr qsizetype kRequestCap = 65536;
constexpr int kFailed = -4;

QString base64Url(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

std::optional<QString> claim(const QJsonObject& claims, const char* name) {
    const QJsonValue value = claims.value(QLatin1String(name));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

}  // namespace

// One sign-in: its listener, state and verifier live on a private queue; the completion runs on the main loop.
struct GoogleOAuthSignIn::Attempt : std::enable_shared_from_this<Attempt> {
    HttpClient* http = nullptr;
    QString clientId;
    Options options;
    std::function<void(const QUrl&)> openURL;
    Completion completion;  // main thread
    const QString state = makeSignInState();
    const QString verifier = makeSignInState();
    std::shared_ptr<SerialQueue> queue = std::make_shared<SerialQueue>("plumloft.googlesignin");
    // Private queue only.
    std::unique_ptr<LoopbackListener> listener;
    std::map<LoopbackConnection*, std::shared_ptr<LoopbackConnection>> connections;
    uint16_t port = 0;
    bool redirected = false;
    bool finished = false;

    ~Attempt() {
        if (listener) {
            listener->cancel();
        }
        for (auto& [key, connection] : connections) {
            connection->cancel();
        }
    }

    QString redirectUri() const { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

    void start(LoopbackNetwork& network) {
        const std::weak_ptr<Attempt> weak = weak_from_this();
        listener = network.makeListener([queue = std::weak_ptr<SerialQueue>(queue)](std::function<void()> task) {
            if (auto alive = queue.lock()) {
                alive->async(std::move(task));
            }
        });
        if (!listener) {
            fail(kFailed, QStringLiteral("couldn't create the listener"));
            return;
        }
        listener->setStateHandler([weak](LoopbackListener::State state, const QString& error) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            if (state == LoopbackListener::State::failed) {
                self->fail(kFailed, QStringLiteral("listener failed: ") + error);
                return;
            }
            self->ready();
        });
        listener->setNewConnectionHandler([weak](std::shared_ptr<LoopbackConnection> connection) {
            auto self = weak.lock();
            if (!self || self->redirected || self->connections.size() >= 16) {
                connection->cancel();
                return;
            }
            self->connections.emplace(connection.get(), connection);
            self->read(connection, std::make_shared<QByteArray>());
        });
        listener->start();
        RunLoop::main().postAfter(options.timeout, [weak] {
            if (auto self = weak.lock()) {
                self->queue->async([weak] {
                    if (auto attempt = weak.lock()) {
                        attempt->fail(kFailed, QStringLiteral("timed out waiting for the browser"));
                    }
                });
            }
        });
    }

    void ready() {
        const std::optional<uint16_t> bound = listener ? listener->port() : std::nullopt;
        if (!bound || *bound == 0) {
            fail(kFailed, QStringLiteral("the listener has no port"));
            return;
        }
        port = *bound;
        const QByteArray challenge = QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256);
        QUrl address = options.authorizationUrl;
        QUrlQuery query;
        query.setQueryItems({{QStringLiteral("client_id"), clientId},
                             {QStringLiteral("redirect_uri"), redirectUri()},
                             {QStringLiteral("response_type"), QStringLiteral("code")},
                             {QStringLiteral("scope"), QStringLiteral("openid email profile")},
                             {QStringLiteral("code_challenge"), base64Url(challenge)},
                             {QStringLiteral("code_challenge_method"), QStringLiteral("S256")},
                             {QStringLiteral("state"), state}});
        address.setQuery(query);
        log(LogCategory::APP, QStringLiteral("Google sign-in: opening the browser, waiting on port ") + QString::number(port));
        RunLoop::main().post([openURL = openURL, address] { openURL(address); });
    }

    void read(const std::shared_ptr<LoopbackConnection>& connection, const std::shared_ptr<QByteArray>& buffer) {
        connection->receive(
            8192, [weak = weak_from_this(), connection, buffer](QByteArray bytes, bool ended, std::optional<QString> error) {
                auto self = weak.lock();
                if (!self || !self->connections.count(connection.get())) {
                    return;
                }
                buffer->append(bytes);
                const LoopbackHTTP::Parse verdict = LoopbackHTTP::parse(*buffer, kRequestCap);
                if (verdict.kind == LoopbackHTTP::Parse::Kind::request) {
                    self->handle(connection, verdict.request);
                } else if (verdict.kind == LoopbackHTTP::Parse::Kind::incomplete && !ended && !error) {
                    self->read(connection, buffer);
                } else {
                    self->connections.erase(connection.get());
                    connection->cancel();
                }
            });
    }

    void answer(const std::shared_ptr<LoopbackConnection>& connection, const QString& status, const QString& body) {
        connection->send(LoopbackHTTP::response(status, body), [self = shared_from_this(), connection] {
            connection->cancel();
            self->connections.erase(connection.get());
        });
    }

    void handle(const std::shared_ptr<LoopbackConnection>& connection, const LoopbackHTTP::Request& request) {
        if (request.method != QLatin1String("GET") || request.path != QLatin1String("/") ||
            request.host != QStringLiteral("127.0.0.1:") + QString::number(port)) {
            answer(connection, QStringLiteral("404 Not Found"), QStringLiteral("Not found"));
            return;
        }
        const QUrlQuery query(request.query);
        const std::optional<QString> receivedState =
            query.hasQueryItem(QStringLiteral("state"))
                ? std::optional<QString>(query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded))
                : std::nullopt;
        if (redirected || finished || !constantTimeEquals(state, receivedState)) {
            answer(connection, QStringLiteral("400 Bad Request"),
                   LoopbackHTTP::page(QStringLiteral("This sign-in link has expired"),
                                      QStringLiteral("Go back to PlumLoft and try again.")));
            return;
        }
        redirected = true;
        if (listener) {
            listener->cancel();
        }
        const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
        const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        if (!error.isEmpty() || code.isEmpty()) {
            answer(connection, QStringLiteral("200 OK"),
                   LoopbackHTTP::page(QStringLiteral("Couldn't sign in"), QStringLiteral("Go back to PlumLoft and try again.")));
            fail(error == QLatin1String("access_denied") ? 1 : kFailed, error.isEmpty() ? QStringLiteral("no code") : error);
            return;
        }
        answer(connection, QStringLiteral("200 OK"),
               LoopbackHTTP::page(QStringLiteral("Go back to PlumLoft"),
                                  QStringLiteral("Go back to PlumLoft to finish signing in.")));
        exchange(code);
    }

    void exchange(const QString& code) {
        std::vector<std::pair<QString, QString>> fields{{QStringLiteral("code"), code},
                                                        {QStringLiteral("client_id"), clientId},
                                                        {QStringLiteral("redirect_uri"), redirectUri()},
                                                        {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                                        {QStringLiteral("code_verifier"), verifier}};
        if (!options.clientSecret.isEmpty()) {
            fields.emplace_back(QStringLiteral("client_secret"), options.clientSecret);
        }
        HttpRequest request;
        request.method = "POST";
        request.url = options.tokenUrl;
        request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
        request.body = formEncoded(fields);
        http->send(std::move(request), [self = shared_from_this()](HttpResponse response) {
            const QJsonObject json = QJsonDocument::fromJson(response.body).object();
            if (!response.isSuccess()) {
                const QString reason = response.hasAnswer() ? json.value(QStringLiteral("error")).toString() : response.error;
                self->queue->async([self, reason] { self->fail(kFailed, QStringLiteral("token exchange failed: ") + reason); });
                return;
            }
            GoogleSignInResult result;
            if (json.value(QStringLiteral("id_token")).isString()) {
                result.idToken = json.value(QStringLiteral("id_token")).toString();
            }
            result.accessToken = json.value(QStringLiteral("access_token")).toString();
            const QJsonObject claims = decodeIDTokenPayload(result.idToken.value_or(QString()));
            result.givenName = claim(claims, "given_name");
            result.familyName = claim(claims, "family_name");
            result.email = claim(claims, "email");
            self->queue->async([self, result] { self->complete(result, std::nullopt); });
        });
    }

    void fail(int code, const QString& description) { complete(std::nullopt, GoogleSignInError{code, description}); }

    void complete(std::optional<GoogleSignInResult> result, std::optional<GoogleSignInError> error) {
        if (finished) {
            return;
        }
        finished = true;
        if (listener) {
            listener->cancel();
            listener.reset();
        }
        RunLoop::main().post([self = shared_from_this(), result = std::move(result), error = std::move(error)] {
            if (Completion completion = std::exchange(self->completion, nullptr)) {
                completion(result, error);
            }
        });
    }
};

GoogleOAuthSignIn::GoogleOAuthSignIn(HttpClient& http, LoopbackNetwork& network, std::function<void(const QUrl&)> openURL,
                                     Options options)
    : http_(http), network_(network), openURL_(std::move(openURL)), options_(std::move(options)) {}

GoogleOAuthSignIn::~GoogleOAuthSignIn() {
    signOut();
}

void GoogleOAuthSignIn::signIn(Completion completion) {
    signOut();
    auto attempt = std::make_shared<Attempt>();
    attempt->http = &http_;
    attempt->clientId = clientId_;
    attempt->options = options_;
    attempt->openURL = openURL_;
    attempt->completion = std::move(completion);
    attempt_ = attempt;
    attempt->queue->async([attempt, &network = network_] { attempt->start(network); });
}

void GoogleOAuthSignIn::signOut() {
    if (auto attempt = std::exchange(attempt_, nullptr)) {
        attempt->queue->async(
            [attempt] { attempt->fail(GoogleSignInError::kCancelled, QStringLiteral("The sign-in was cancelled.")); });
    }
}

}  // namespace plumloft
