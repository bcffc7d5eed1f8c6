#include "PlumLoft/browser/websocket_server.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <atomic>
#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PlumLoft/browser/console_trace.h"
#include "PlumLoft/browser/firefox_extension_origins.h"
#include "PlumLoft/browser/websocket_message.h"
#include "PlumLoft/browser/websocket_message_handler.h"
#include "PlumLoftMacCore/browser_socket_origin.h"
#include "platform/browser-bridge/extension_browser_scripting.h"
#include "platform/foundation/serial_queue.h"
#include "platform/foundation/text_logger.h"
#include "platform/native-messaging/bridge_handshake.h"
#include "platform/native-messaging/bridge_secret.h"

namespace plumloft {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;
using tcp = net::ip::tcp;
using Strand = net::strand<net::io_context::executor_type>;

constexpr int kThreadCount = 2;
// The extension's connections are read and written on a context and thread of their own: on the shared ones, its
// frame would wait behind every page frame already read or being written, however few workers pages may take.
// Pages lose nothing by it; their threads serve only them.
constexpr int kExtensionThreadCount = 1;
// Messages are handled apart from the threads that read and write, so that the extension's request is read at once
// however much page work waits. Page messages take at most kPageWorkers of the workers at a time: one always
// stays free for the extension, whose answers steer the browser, even when page decisions are slow.
constexpr int kWorkerCount = 3;
constexpr int kPageWorkers = 2;
// The extension's messages go first, but a program that claims its origin and floods cannot starve the pages: after
// this many extension messages in a row, a waiting page message is taken.
constexpr int kExtensionTurnsPerPageTurn = 8;
// Messages read from one connection and not yet handled. Beyond this its reading pauses, and the peer's own writes
// wait: a flooding connection holds only this much of the server's work, and is served in turn with the others.
constexpr size_t kMaxWaitingMessages = 32;
// A worker's turn on one connection: a few of its messages at once (a hand-over costs more than a decision), never
// so many that the other connections wait long.
constexpr size_t kMessagesPerTurn = 16;
// What the kernel holds of the replies to a peer that does not read them, before they wait in the session's queue
// and that fills. Left to itself it lets each such connection hold megabytes, and notices one much later.
constexpr int kSendBufferBytes = 128 * 1024;
// Lower than the user's applications: the server answers in microseconds and must never compete with them.
constexpr int kThreadNiceness = 10;
constexpr unsigned kMaxRequestHeaderBytes = 8 * 1024;
// A page that does not read its frames is dropped rather than buffered without end.
constexpr size_t kMaxQueuedFrames = 256;
// Waits after an accept that failed for want of descriptors or memory and no reserve was left to free: the waiting
// connection stays in the backlog, and accepting again at once would only fail again, as fast as the thread can.
// The first wait is short: a descriptor taken by another thread of the program is mostly given back at once.
constexpr auto kFirstAcceptBackOff = std::chrono::milliseconds(10);
constexpr auto kLastAcceptBackOff = std::chrono::seconds(2);
// How often the closing of connections at the limit is written to the log, however many are closed.
constexpr auto kEvictionLogInterval = std::chrono::minutes(1);

bool isResourceShortage(const beast::error_code& ec) {
    return ec == net::error::no_descriptors || ec == net::error::no_buffer_space || ec == net::error::no_memory ||
           ec.value() == ENFILE;
}

QString fromStd(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string_view toStd(beast::string_view text) {
    return {text.data(), text.size()};
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Asio opens its sockets without close-on-exec. A program the app starts (a browser, say) would otherwise keep
// the listening socket: the port stays taken after the app quits, and pages connect to nobody.
void closeOnExec(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFD);
    if (flags >= 0) {
        ::fcntl(descriptor, F_SETFD, flags | FD_CLOEXEC);
    }
}

void lowerThreadPriority() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kThreadNiceness);
}

// The user that owns the other end of a loopback connection, from the kernel's table of TCP sockets; none when it
// is not found. Port 53412 of 127.0.0.1 is one for all users of the machine.
std::optional<uid_t> peerUser(uint16_t peerPort, uint16_t localPort) {
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray local = QByteArrayLiteral("0100007F:") + QByteArray::number(peerPort, 16).toUpper().rightJustified(4, '0');
    const QByteArray remote = QByteArrayLiteral("0100007F:") + QByteArray::number(localPort, 16).toUpper().rightJustified(4, '0');
    // Columns: sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid ...
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 7 && fields[1] == local && fields[2] == remote) {
            bool ok = false;
            const uint uid = fields[7].toUInt(&ok);
            return ok ? std::optional<uid_t>(uid) : std::nullopt;
        }
    }
    return std::nullopt;
}

// Connections at once: a few browsers and their block pages need far fewer. Half of what the descriptor limit
// leaves beyond the program's own files, so that the app never runs out of descriptors because of them.
size_t defaultMaxConnections() {
    constexpr size_t kCeiling = 256;
    constexpr size_t kFloor = 8;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kCeiling;
    }
    const size_t spare = limit.rlim_cur > 128 ? static_cast<size_t>(limit.rlim_cur - 128) / 2 : 0;
    return std::clamp(spare, kFloor, kCeiling);
}

}  // namespace

struct WebSocketServer::Impl {
    Impl(uint16_t port, NotificationCenter& center, size_t maxConnections)
        : requestedPort(port), maxConnections(maxConnections ? maxConnections : defaultMaxConnections()), handler(center) {}

    void accept();
    void onAccepted(beast::error_code ec, tcp::socket socket);
    // Connections in the count of the limit, from their accept until they end or are closed to make room.
    void track(const std::shared_ptr<Session>& session);
    void untrack(uint64_t id);
    // At the limit: closes the connection that has waited longest without upgrading, else the upgraded one that
    // has been quiet longest, and then runs `closed` on the accept strand. False when there is none. Accept strand.
    bool evictOne(std::function<void()> closed = {});
    // A descriptor held in reserve, let go when accepting runs out of them so that the waiting connection can still
    // be taken (and another one closed for it). Accept strand.
    void refillReserve();
    // Whether a connection with this origin is the bridge extension: its fixed Chromium origin, or a Firefox
    // installation that a profile maps to its id.
    bool isBridgeOrigin(const std::optional<QString>& origin);
    // The origins BrowserSocketOrigin lets in, except that of all Firefox extensions only the bridge's
    // installations are: any installed extension could otherwise read the user's rules and unlock sites.
    bool isOriginAllowed(const std::optional<QString>& origin);
    void addSession(const std::shared_ptr<Session>& session);
    void removeSession(const std::shared_ptr<Session>& session);
    void broadcast(const QByteArray& payload);
    // Hands a text frame read from `session` to the workers; false when its reading is to pause until they have
    // taken some of its messages. The session's strand.
    bool enqueue(const std::shared_ptr<Session>& session, QByteArray text);
    // The session closed: its waiting messages are dropped. Runs `forget` (what the handler and the bridge keep of
    // the connection) now, or after the message a worker is handling for it, so nothing of it is remembered again.
    void dequeue(const std::shared_ptr<Session>& session, std::function<void()> forget);
    // One worker: takes the next connection's messages (see pickLocked), handles them, sends the replies; until
    // stopWorkers.
    void work();
    // The session whose message is handled next, out of its ready list; none when nothing may be taken now.
    // Extension connections first (within kExtensionTurnsPerPageTurn), each list in turn, one message per turn.
    std::shared_ptr<Session> pickLocked();
    void stopWorkers();
    // The Host header of an upgrade must name this server, or a page of any site whose name resolves to
    // 127.0.0.1 could talk to it.
    bool isHostAllowed(std::string_view host) const;

    // The secret the extension's connections must prove, read for each one so that a secret made afresh is
    // taken at once; none refuses them all.
    // Connections upgrade on several threads: one makes a missing secret, the others read that one.
    std::optional<QByteArray> bridgeSecret() {
        std::lock_guard lock(secretMutex);
        return BridgeSecret::ensure(BridgeSecret::defaultPath());
    }
    // One step of a connection's handshake; the replay guard is shared by every connection.
    std::optional<QJsonObject> handshakeStep(ServerHandshake& handshake, const QJsonObject& message) {
        std::lock_guard lock(replayMutex);
        return handshake.receive(message);
    }

    const uint16_t requestedPort;
    const size_t maxConnections;
    WebSocketMessageHandler handler;
    std::mutex secretMutex;
    std::mutex replayMutex;
    HandshakeReplayGuard replays;
    FirefoxExtensionOrigins firefoxOrigins{QString::fromLatin1(BrowserSocketOrigin::bridgeGeckoID)};
    // Before the context: its sessions leave this list when they end.
    std::mutex trackedMutex;
    std::map<uint64_t, std::weak_ptr<Session>> tracked;  // by id, which grows with the time of accepting
    // Declared before everything that holds its sockets, so it is destroyed last. Destroying it also destroys
    // every pending handler and with them the sessions, which closes their connections.
    std::unique_ptr<net::io_context> extensionIoc = std::make_unique<net::io_context>(kExtensionThreadCount);
    // Its threads keep running while no extension is connected.
    std::optional<net::executor_work_guard<net::io_context::executor_type>> extensionWork;
    std::unique_ptr<net::io_context> ioc = std::make_unique<net::io_context>(kThreadCount);
    // Accepting, its back-off and its pause at the cap run on this strand. It lives in the context's strand
    // service, so stop() lets it go before the context.
    std::optional<Strand> acceptStrand = net::make_strand(*ioc);
    std::optional<tcp::acceptor> acceptor;
    std::optional<net::steady_timer> backOffTimer;
    std::chrono::milliseconds backOff{0};
    int reserveDescriptor = -1;
    uint64_t evictedSinceLog = 0;
    std::optional<std::chrono::steady_clock::time_point> lastEvictionLog;
    std::atomic<bool> stopping{false};
    std::vector<std::thread> threads;
    std::atomic<uint16_t> boundPort{0};
    std::atomic<uint64_t> refreshBroadcasts{0};
    // Only the accepting handler counts; one accept runs at a time.
    uint64_t lastSessionId = 0;
    // Listening; start() is tried again until it is.
    bool started = false;
    std::optional<StartFailure> lastFailure;
    bool stopped = false;
    std::vector<std::shared_ptr<Session>> sessions;  // only on sessionsQueue
    // The connections with messages waiting and none being handled, in the order they became ready; guarded by
    // workMutex, as is each session's WorkState.
    std::mutex workMutex;
    std::condition_variable workReady;
    std::deque<std::shared_ptr<Session>> extensionReady;
    std::deque<std::shared_ptr<Session>> pageReady;
    int pageWorkersBusy = 0;
    int extensionStreak = 0;
    bool workersStopping = false;
    std::vector<std::thread> workers;
    // Declared after `sessions` so that it drains before the list goes.
    SerialQueue sessionsQueue{"com.plumloft.websocket.sessions"};
};

class WebSocketServer::Session : public std::enable_shared_from_this<Session> {
public:
    Session(tcp::socket&& socket, Impl& server, uint64_t id)
        : strand_(*socket.get_executor().target<Strand>()), ws_(std::in_place, std::move(socket)), server_(server), id_(id) {
        beast::error_code ec;
        const auto remote = ws_->next_layer().socket().remote_endpoint(ec);
        description_ = ec ? QStringLiteral("unknown peer")
                          : fromStd(remote.address().to_string()) + QLatin1Char(':') + QString::number(remote.port());
        remotePort_ = ec ? 0 : remote.port();
    }

    ~Session() { server_.untrack(id_); }

    uint64_t id() const { return id_; }
    bool upgraded() const { return upgraded_.load(); }
    // The bridge extension, proven: it is answered first and does not make room for pages. A program that only
    // claims the extension's origin gets neither.
    bool extension() const { return extension_.load(); }
    bool bridge() const { return bridge_; }
    // Steady-clock ticks of the upgrade or the last message received.
    int64_t lastActive() const { return lastActive_.load(); }

    // Closes the connection to make room for a new one, then runs `closed` (its descriptor is free by then) on the
    // accept strand. Callable from any thread.
    void evict(std::function<void()> closed) {
        onStrand([self = shared_from_this(), closed = std::move(closed)]() mutable {
            self->close();
            if (closed) {
                net::post(*self->server_.acceptStrand, std::move(closed));
            }
        });
    }

    void run() {
        onStrand([self = shared_from_this()] { self->readRequest(); });
    }

    // Queues one text frame; callable from any thread.
    void send(std::shared_ptr<const std::string> text) { send(std::vector{std::move(text)}); }
    // Several frames in one hand-over to the session's strand, in order.
    void send(std::vector<std::shared_ptr<const std::string>> frames) {
        onStrand([self = shared_from_this(), frames = std::move(frames)]() mutable {
            for (auto& text : frames) {
                if (!self->open_) {
                    return;
                }
                if (self->outbox_.size() >= kMaxQueuedFrames) {
                    log(LogCategory::APP, QStringLiteral("Closing a WebSocket connection that does not read its messages"));
                    self->close();
                    return;
                }
                self->outbox_.push_back(std::move(text));
            }
            if (!self->writing_ && !self->outbox_.empty()) {
                self->write();
            }
        });
    }

    const QString& description() const { return description_; }

    // Reading paused for a full inbox goes on; callable from any thread.
    void resumeReading() {
        onStrand([self = shared_from_this()] {
            if (!self->closed_) {
                self->read();
            }
        });
    }

    // Guarded by the server's workMutex.
    struct WorkState {
        std::deque<QByteArray> inbox;
        // In a ready list.
        bool queued = false;
        // A worker handles some of its messages; it goes back in a ready list after that, so its replies keep the
        // order of its requests.
        bool busy = false;
        bool readingPaused = false;
        bool closed = false;
        // What to forget of the connection once the message being handled is done.
        std::function<void()> forget;
    };
    WorkState work;

private:
    Strand strand() const {
        std::lock_guard lock(strandMutex_);
        return strand_;
    }

    // Runs `handler` on the connection's strand, which is another one once the connection has moved to the
    // extension's threads: what was handed to the old one before the move follows it there.
    template <typename Handler>
    void onStrand(Handler handler) {
        const Strand current = strand();
        net::dispatch(current, [self = shared_from_this(), current, handler = std::move(handler)]() mutable {
            if (self->strand() != current) {
                self->onStrand(std::move(handler));
                return;
            }
            handler();
        });
    }

    // The same socket, served from now on by the extension's context; before the upgrade, while nothing is pending
    // on it. False when the descriptor could not be taken over (the connection is closed then).
    bool moveToExtensionThreads() {
        beast::error_code ec;
        tcp::socket old = beast::get_lowest_layer(*ws_).release_socket();
        const tcp::socket::native_handle_type descriptor = old.release(ec);
        if (ec) {
            close();
            return false;
        }
        Strand moved = net::make_strand(*server_.extensionIoc);
        tcp::socket socket(moved);
        socket.assign(tcp::v4(), descriptor, ec);
        if (ec) {
            ::close(descriptor);
            close();
            return false;
        }
        {
            std::lock_guard lock(strandMutex_);
            strand_ = moved;
        }
        ws_.emplace(std::move(socket));
        return true;
    }

    void readRequest() {
        parser_.emplace();
        parser_->header_limit(kMaxRequestHeaderBytes);
        parser_->body_limit(1024);
        beast::get_lowest_layer(*ws_).expires_after(WebSocketServer::kUpgradeDeadline);
        http::async_read(ws_->next_layer(), buffer_, *parser_,
                         [self = shared_from_this()](beast::error_code ec, size_t) { self->onRequest(ec); });
    }

    void onRequest(beast::error_code ec) {
        if (ec) {
            return;
        }
        const auto& request = parser_->get();
        const std::string_view target = toStd(request.target());
        const std::string_view path = target.substr(0, target.find('?'));
        if (path != WebSocketServer::kPath) {
            respond(http::status::not_found, "Not found\n");
            return;
        }
        const std::string_view host = toStd(request[http::field::host]);
        if (!server_.isHostAllowed(host)) {
            const QString message = QStringLiteral("🚫 [WebSocket] Refused host: ") + fromStd(host).left(128);
            ConsoleTrace::write(message);
            log(LogCategory::APP, message);
            respond(http::status::forbidden, "Forbidden\n");
            return;
        }
        // Another user's browser reaches this port too: it is turned away, it gets neither this user's rules nor a
        // way to serve as this user's browser.
        if (const auto user = peerUser(remotePort_, server_.boundPort.load()); user && *user != getuid()) {
            const QString message = QStringLiteral("🚫 [WebSocket] Refused a connection of another user (%1)").arg(*user);
            ConsoleTrace::write(message);
            log(LogCategory::APP, message);
            respond(http::status::forbidden, "Forbidden\n");
            return;
        }
        std::optional<QString> origin;
        if (const auto found = request.find(http::field::origin); found != request.end()) {
            origin = fromStd(toStd(found->value()));
        }
        if (!server_.isOriginAllowed(origin)) {
            ConsoleTrace::write(QStringLiteral("🚫 [WebSocket] Refused origin: ") + origin.value_or(QString()).left(256));
            respond(http::status::forbidden, "Forbidden\n");
            return;
        }
        bridgeOrigin_ = server_.isBridgeOrigin(origin);
        if (!websocket::is_upgrade(request)) {
            respond(http::status::upgrade_required, "WebSocket upgrade required\n");
            return;
        }
        if (!bridgeOrigin_) {
            upgrade();
            return;
        }
        // Only a claim until the handshake, but what the claim buys is threads apart from the pages', no more: the
        // workers still take pages in turn, and a connection that does not prove the secret is closed.
        if (moveToExtensionThreads()) {
            net::post(strand(), [self = shared_from_this()] {
                if (!self->closed_) {
                    self->upgrade();
                }
            });
        }
    }

    void upgrade() {
        const auto& request = parser_->get();
        beast::get_lowest_layer(*ws_).expires_never();
        ws_->set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_->set_option(websocket::stream_base::decorator(
            [](websocket::response_type& response) { response.set(http::field::server, "PlumLoft"); }));
        ws_->read_message_max(WebSocketServer::kMaxMessageBytes);
        // Quiet from the moment it is taken, before its answer goes out: a peer that connected earlier and talks as
        // soon as this one is answered has talked later than this one connected, however late this thread runs on.
        touch();
        ws_->async_accept(request, [self = shared_from_this()](beast::error_code acceptError) { self->onAccept(acceptError); });
    }

    void respond(http::status status, const char* body) {
        auto response = std::make_shared<http::response<http::string_body>>(status, parser_->get().version());
        response->set(http::field::server, "PlumLoft");
        response->set(http::field::content_type, "text/plain");
        response->keep_alive(false);
        response->body() = body;
        response->prepare_payload();
        http::async_write(ws_->next_layer(), *response, [self = shared_from_this(), response](beast::error_code, size_t) {
            beast::error_code ignored;
            self->ws_->next_layer().socket().shutdown(tcp::socket::shutdown_send, ignored);
        });
    }

    void onAccept(beast::error_code ec) {
        if (ec || closed_) {
            return;
        }
        open_ = true;
        upgraded_ = true;
        if (!bridgeOrigin_) {
            // A page (the app's block page is a file, origin "null") holds no secret and proves nothing. It is
            // answered about the addresses it asks about itself and hears the two broadcasts, which carry none:
            // it never gets another page's address, nor a request of the bridge.
            server_.addSession(shared_from_this());
            ConsoleTrace::write(QStringLiteral("WebSocket connected: ") + description_);
            read();
            return;
        }
        // The extension's origin is only a claim any local program can make: until the connection proves the
        // secret, its messages go to the handshake and nothing else, and nothing is sent to it but the challenge.
        const auto secret = server_.bridgeSecret();
        if (!secret) {
            refuseHandshake(QStringLiteral("there is no bridge secret to prove"));
            return;
        }
        handshake_.emplace(*secret, server_.replays);
        read();
    }

    void refuseHandshake(const QString& why) {
        const QString message = QStringLiteral("🚫 [WebSocket] Refused the extension's handshake (%1): %2").arg(description_, why);
        ConsoleTrace::write(message);
        log(LogCategory::APP, message);
        close();
    }

    void onHandshakeMessage(const QByteArray& text) {
        const QJsonDocument document = QJsonDocument::fromJson(text);
        const auto reply = server_.handshakeStep(*handshake_, document.isObject() ? document.object() : QJsonObject());
        if (handshake_->state() == ServerHandshake::State::refused) {
            refuseHandshake(handshake_->refusal());
            return;
        }
        if (reply) {
            send(std::make_shared<const std::string>(QJsonDocument(*reply).toJson(QJsonDocument::Compact).toStdString()));
        }
        if (!handshake_->verified()) {
            return;
        }
        verified_ = true;
        extension_ = true;
        bridge_ = server_.handler.bridge() != nullptr;
        server_.addSession(shared_from_this());
        if (bridge_) {
            std::weak_ptr<Session> weak = shared_from_this();
            server_.handler.bridge()->connectionOpened(id_, [weak](const QByteArray& frame) {
                if (const auto self = weak.lock()) {
                    self->send(std::make_shared<const std::string>(frame.constData(), static_cast<size_t>(frame.size())));
                }
            });
        }
        ConsoleTrace::write(QStringLiteral("WebSocket connected: ") + description_ + QStringLiteral(" (extension)"));
    }

    void read() {
        ws_->async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) { self->onRead(ec); });
    }

    void onRead(beast::error_code ec) {
        if (ec) {
            if (ec == websocket::error::message_too_big) {
                log(LogCategory::APP, QStringLiteral("Closed a WebSocket connection whose message exceeded 64 KiB"));
            }
            close();
            return;
        }
        if (closed_) {
            return;
        }
        touch();
        if (ws_->got_text()) {
            const auto data = buffer_.cdata();
            const QByteArray text(static_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
            buffer_.consume(buffer_.size());
            if (handshake_ && !verified_) {
                onHandshakeMessage(text);
                if (!closed_) {
                    read();
                }
                return;
            }
            if (!server_.enqueue(shared_from_this(), text)) {
                return;
            }
        } else {
            ConsoleTrace::write(QStringLiteral("⚠️ [WebSocket] Unexpected binary frame (%1 bytes)").arg(buffer_.size()));
            buffer_.consume(buffer_.size());
        }
        read();
    }

    // The frame being written is owned by the write's handler, not by the queue: closing empties the queue while
    // the write may still be reading that frame.
    void write() {
        writing_ = true;
        std::shared_ptr<const std::string> frame = std::move(outbox_.front());
        outbox_.pop_front();
        ws_->text(true);
        const auto buffer = net::buffer(*frame);
        ws_->async_write(
            buffer, [self = shared_from_this(), frame = std::move(frame)](beast::error_code ec, size_t) { self->onWrite(ec); });
    }

    void onWrite(beast::error_code ec) {
        writing_ = false;
        if (ec) {
            close();
            return;
        }
        if (open_ && !outbox_.empty()) {
            write();
        }
    }

    void touch() { lastActive_ = std::chrono::steady_clock::now().time_since_epoch().count(); }

    // The one way a connection ends, whoever sees it first: the peer, a failed write, a full queue, or making room.
    // Closing cancels what is pending; those handlers still run, and keep the session alive until they have.
    void close() {
        if (closed_) {
            return;
        }
        closed_ = true;
        const bool wasOpen = open_;
        open_ = false;
        outbox_.clear();
        beast::get_lowest_layer(*ws_).close();
        if (!wasOpen) {
            return;
        }
        server_.dequeue(shared_from_this(), [self = shared_from_this()] {
            self->server_.handler.connectionClosed(self->id_);
            if (self->bridge_) {
                self->server_.handler.bridge()->connectionClosed(self->id_);
            }
        });
        if (!bridgeOrigin_ || verified_) {
            server_.removeSession(shared_from_this());
        }
        ConsoleTrace::write(QStringLiteral("WebSocket disconnected and removed from activeSessions"));
    }

    // Set at the start and changed once, on the old strand, when the connection moves to the extension's threads;
    // read from any thread.
    mutable std::mutex strandMutex_;
    Strand strand_;
    std::optional<websocket::stream<beast::tcp_stream>> ws_;
    Impl& server_;
    const uint64_t id_;
    QString description_;
    uint16_t remotePort_ = 0;
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::deque<std::shared_ptr<const std::string>> outbox_;
    // Upgraded and not yet closed; these three only on the session's strand.
    bool open_ = false;
    bool closed_ = false;
    // A frame is being written; the others wait in `outbox_`.
    bool writing_ = false;
    // Its origin is the bridge extension's: it must prove the secret before it is served. Set before the upgrade.
    bool bridgeOrigin_ = false;
    std::optional<ServerHandshake> handshake_;
    bool verified_ = false;
    // The proven extension's connection, served by the browser bridge.
    bool bridge_ = false;
    std::atomic<bool> extension_{false};
    std::atomic<bool> upgraded_{false};
    std::atomic<int64_t> lastActive_{0};
};

void WebSocketServer::Impl::accept() {
    acceptor->async_accept(net::make_strand(*ioc),
                           net::bind_executor(*acceptStrand, [this](beast::error_code ec, tcp::socket socket) {
                               onAccepted(ec, std::move(socket));
                           }));
}

void WebSocketServer::Impl::onAccepted(beast::error_code ec, tcp::socket socket) {
    if (ec == net::error::operation_aborted || !acceptor->is_open()) {
        return;
    }
    if (isResourceShortage(ec)) {
        // Out of descriptors: the reserve makes room for this one connection at once; without it, the longest idle
        // connection is closed and accepting goes on as soon as its descriptor is free.
        if (reserveDescriptor >= 0) {
            ::close(reserveDescriptor);
            reserveDescriptor = -1;
            accept();
            return;
        }
        if (evictOne([this] {
                if (!stopping && acceptor && acceptor->is_open()) {
                    accept();
                }
            })) {
            return;
        }
        // Nothing of ours to close: the descriptors went elsewhere.
        if (backOff.count() == 0) {
            log(LogCategory::APP, QStringLiteral("WebSocket accept failed (") + fromStd(ec.message()) +
                                      QStringLiteral("); waiting before the next connection"));
        }
        backOff = std::clamp(backOff * 2, std::chrono::milliseconds(kFirstAcceptBackOff),
                             std::chrono::milliseconds(kLastAcceptBackOff));
        backOffTimer.emplace(*acceptStrand, backOff);
        backOffTimer->async_wait([this](beast::error_code timerError) {
            if (!timerError && !stopping) {
                accept();
            }
        });
        return;
    }
    backOff = std::chrono::milliseconds(0);
    if (!ec) {
        closeOnExec(socket.native_handle());
        beast::error_code ignored;
        socket.set_option(net::socket_base::send_buffer_size(kSendBufferBytes), ignored);
        size_t count = 0;
        {
            std::lock_guard lock(trackedMutex);
            count = tracked.size();
        }
        // A local program that opens connections and holds them must not shut the browsers out: at the limit the
        // newest connection is served and the longest idle one makes room for it.
        if (count >= maxConnections) {
            evictOne();
        }
        auto session = std::make_shared<Session>(std::move(socket), *this, ++lastSessionId);
        track(session);
        session->run();
    }
    refillReserve();
    accept();
}

void WebSocketServer::Impl::track(const std::shared_ptr<Session>& session) {
    std::lock_guard lock(trackedMutex);
    tracked.emplace(session->id(), session);
}

void WebSocketServer::Impl::untrack(uint64_t id) {
    std::lock_guard lock(trackedMutex);
    tracked.erase(id);
}

bool WebSocketServer::Impl::evictOne(std::function<void()> closed) {
    std::shared_ptr<Session> victim;
    // Let go only once the lock is: the last reference ends a session, and an ending session takes the lock.
    std::vector<std::shared_ptr<Session>> looked;
    {
        std::lock_guard lock(trackedMutex);
        looked.reserve(tracked.size());
        // The extension's connections make room only when nothing but theirs is left: pages, however busy, never
        // push the browser's own connection out.
        std::shared_ptr<Session> quietest;
        std::shared_ptr<Session> quietestExtension;
        for (const auto& [id, weak] : tracked) {
            auto session = weak.lock();
            if (!session) {
                continue;
            }
            looked.push_back(session);
            auto& quietestOfItsKind = session->extension() ? quietestExtension : quietest;
            if (!session->upgraded() && !session->extension()) {
                victim = std::move(session);  // the first such is the one accepted longest ago
                break;
            }
            if (!quietestOfItsKind || session->lastActive() < quietestOfItsKind->lastActive()) {
                quietestOfItsKind = session;
            }
        }
        if (!victim) {
            victim = quietest ? std::move(quietest) : std::move(quietestExtension);
        }
        if (!victim) {
            return false;
        }
        // Out of the count at once, so that the next connection does not close another one for the same place.
        tracked.erase(victim->id());
    }
    victim->evict(std::move(closed));
    ++evictedSinceLog;
    const auto now = std::chrono::steady_clock::now();
    if (!lastEvictionLog || now - *lastEvictionLog >= kEvictionLogInterval) {
        log(LogCategory::APP,
            QStringLiteral("WebSocket connections at their limit of %1; closed %2 idle one(s) to serve new ones")
                .arg(maxConnections)
                .arg(evictedSinceLog));
        lastEvictionLog = now;
        evictedSinceLog = 0;
    }
    return true;
}

void WebSocketServer::Impl::refillReserve() {
    if (reserveDescriptor < 0) {
        reserveDescriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
}

bool WebSocketServer::Impl::isBridgeOrigin(const std::optional<QString>& origin) {
    switch (BrowserSocketOrigin::sender(origin)) {
    case BrowserSocketOrigin::Sender::bridgeExtension:
        return true;
    case BrowserSocketOrigin::Sender::firefoxExtension:
        return firefoxOrigins.isExtension(BrowserSocketOrigin::firefoxInstallationID(origin));
    case BrowserSocketOrigin::Sender::page:
        return false;
    }
    return false;
}

bool WebSocketServer::Impl::isOriginAllowed(const std::optional<QString>& origin) {
    if (!BrowserSocketOrigin::isAllowed(origin)) {
        return false;
    }
    return BrowserSocketOrigin::sender(origin) != BrowserSocketOrigin::Sender::firefoxExtension ||
           firefoxOrigins.isExtension(BrowserSocketOrigin::firefoxInstallationID(origin));
}

void WebSocketServer::Impl::addSession(const std::shared_ptr<Session>& session) {
    sessionsQueue.async([this, session] { sessions.push_back(session); });
}

void WebSocketServer::Impl::removeSession(const std::shared_ptr<Session>& session) {
    sessionsQueue.async([this, session] { std::erase(sessions, session); });
}

void WebSocketServer::Impl::broadcast(const QByteArray& payload) {
    std::vector<std::shared_ptr<Session>> snapshot;
    sessionsQueue.sync([&] { snapshot = sessions; });
    const auto text = std::make_shared<const std::string>(payload.constData(), static_cast<size_t>(payload.size()));
    for (const auto& session : snapshot) {
        session->send(text);
    }
}

bool WebSocketServer::Impl::enqueue(const std::shared_ptr<Session>& session, QByteArray text) {
    std::lock_guard lock(workMutex);
    Session::WorkState& state = session->work;
    if (state.closed) {
        return false;
    }
    state.inbox.push_back(std::move(text));
    if (!state.queued && !state.busy) {
        (session->extension() ? extensionReady : pageReady).push_back(session);
        state.queued = true;
        workReady.notify_one();
    }
    state.readingPaused = state.inbox.size() >= kMaxWaitingMessages;
    return !state.readingPaused;
}

void WebSocketServer::Impl::dequeue(const std::shared_ptr<Session>& session, std::function<void()> forget) {
    {
        std::lock_guard lock(workMutex);
        Session::WorkState& state = session->work;
        state.closed = true;
        state.inbox.clear();
        if (state.queued) {
            std::erase(session->extension() ? extensionReady : pageReady, session);
            state.queued = false;
        }
        if (state.busy) {
            state.forget = std::move(forget);
            return;
        }
    }
    forget();
}

std::shared_ptr<WebSocketServer::Session> WebSocketServer::Impl::pickLocked() {
    const bool pageMayGo = !pageReady.empty() && pageWorkersBusy < kPageWorkers;
    std::shared_ptr<Session> session;
    if (!extensionReady.empty() && (!pageMayGo || extensionStreak < kExtensionTurnsPerPageTurn)) {
        session = std::move(extensionReady.front());
        extensionReady.pop_front();
        ++extensionStreak;
    } else if (pageMayGo) {
        session = std::move(pageReady.front());
        pageReady.pop_front();
        extensionStreak = 0;
        ++pageWorkersBusy;
    } else {
        return nullptr;
    }
    session->work.queued = false;
    return session;
}

void WebSocketServer::Impl::work() {
    lowerThreadPriority();
    std::unique_lock lock(workMutex);
    for (;;) {
        std::shared_ptr<Session> session;
        workReady.wait(lock, [&] { return workersStopping || (session = pickLocked()); });
        if (workersStopping) {
            return;
        }
        Session::WorkState& state = session->work;
        std::vector<QByteArray> turn;
        while (!state.inbox.empty() && turn.size() < kMessagesPerTurn) {
            turn.push_back(std::move(state.inbox.front()));
            state.inbox.pop_front();
        }
        state.busy = true;
        const bool resume = state.readingPaused;
        state.readingPaused = false;
        lock.unlock();
        if (resume) {
            session->resumeReading();
        }
        std::vector<std::shared_ptr<const std::string>> replies;
        for (const QByteArray& text : turn) {
            if (const auto reply = handler.handle(session->id(), text, session->bridge())) {
                replies.push_back(std::make_shared<const std::string>(reply->constData(), static_cast<size_t>(reply->size())));
            }
        }
        if (!replies.empty()) {
            session->send(std::move(replies));
        }
        lock.lock();
        state.busy = false;
        if (!session->extension()) {
            --pageWorkersBusy;
        }
        if (state.forget) {
            auto forget = std::move(state.forget);
            state.forget = nullptr;
            lock.unlock();
            forget();
            lock.lock();
        } else if (!state.closed && !state.inbox.empty()) {
            (session->extension() ? extensionReady : pageReady).push_back(session);
            state.queued = true;
        }
        // A page worker came free, or this session is ready again: another worker may now take something.
        workReady.notify_one();
    }
}

void WebSocketServer::Impl::stopWorkers() {
    {
        std::lock_guard lock(workMutex);
        workersStopping = true;
    }
    workReady.notify_all();
    for (auto& worker : workers) {
        worker.join();
    }
    workers.clear();
    std::lock_guard lock(workMutex);
    extensionReady.clear();
    pageReady.clear();
}

bool WebSocketServer::Impl::isHostAllowed(std::string_view host) const {
    const std::string port = ":" + std::to_string(boundPort.load());
    if (host.size() <= port.size() || host.substr(host.size() - port.size()) != port) {
        return false;
    }
    const std::string_view name = host.substr(0, host.size() - port.size());
    return name == "127.0.0.1" || equalsIgnoringCase(name, "localhost");
}

WebSocketServer::WebSocketServer(uint16_t port, NotificationCenter& center, size_t maxConnections)
    : impl_(std::make_unique<Impl>(port, center, maxConnections)) {}

WebSocketServer::~WebSocketServer() {
    stop();
}

void WebSocketServer::setEngine(SiteBlockerEngine* engine) {
    impl_->handler.setEngine(engine);
}

void WebSocketServer::setBridge(ExtensionBrowserScripting* bridge) {
    Q_ASSERT(!impl_->started);
    impl_->handler.setBridge(bridge);
}

bool WebSocketServer::start() {
    Impl& impl = *impl_;
    if (impl.started || impl.stopped) {
        return impl.started;
    }
    beast::error_code ec;
    const tcp::endpoint endpoint(net::ip::make_address_v4("127.0.0.1"), impl.requestedPort);
    impl.acceptor.emplace(*impl.acceptStrand);
    impl.acceptor->open(endpoint.protocol(), ec);
    if (!ec) {
        closeOnExec(impl.acceptor->native_handle());
        impl.acceptor->set_option(net::socket_base::reuse_address(true), ec);
    }
    if (!ec) {
        impl.acceptor->bind(endpoint, ec);
    }
    if (!ec) {
        impl.acceptor->listen(net::socket_base::max_listen_connections, ec);
    }
    tcp::endpoint bound;
    if (!ec) {
        bound = impl.acceptor->local_endpoint(ec);
    }
    if (ec) {
        const QString message = QStringLiteral("Server start error: ") + fromStd(ec.message());
        ConsoleTrace::write(message);
        // Written once for a run of the same failure: a caller may try again every few seconds.
        if (!impl.lastFailure || impl.lastFailure->description != fromStd(ec.message())) {
            log(LogCategory::APP, message);
        }
        impl.lastFailure = StartFailure{ec == net::error::address_in_use, fromStd(ec.message())};
        beast::error_code ignored;
        impl.acceptor->close(ignored);
        impl.acceptor.reset();
        return false;
    }
    if (impl.lastFailure) {
        log(LogCategory::APP, QStringLiteral("Server has started at port %1 after all").arg(bound.port()));
    }
    impl.lastFailure.reset();
    impl.started = true;
    impl.boundPort = bound.port();
    // Taken before the threads run: the accept strand is the only user afterwards.
    impl.refillReserve();
    net::dispatch(*impl.acceptStrand, [&impl] { impl.accept(); });
    for (int i = 0; i < kThreadCount; ++i) {
        impl.threads.emplace_back([&impl] {
            lowerThreadPriority();
            impl.ioc->run();
        });
    }
    impl.extensionWork.emplace(impl.extensionIoc->get_executor());
    for (int i = 0; i < kExtensionThreadCount; ++i) {
        impl.threads.emplace_back([&impl] {
            lowerThreadPriority();
            impl.extensionIoc->run();
        });
    }
    for (int i = 0; i < kWorkerCount; ++i) {
        impl.workers.emplace_back([&impl] { impl.work(); });
    }
    ConsoleTrace::write(QStringLiteral("Server has started at port ") + QString::number(bound.port()));
    return true;
}

void WebSocketServer::stop() {
    Impl& impl = *impl_;
    if (impl.stopped) {
        return;
    }
    impl.stopped = true;
    impl.stopping = true;
    impl.ioc->stop();
    impl.extensionIoc->stop();
    for (auto& thread : impl.threads) {
        thread.join();
    }
    impl.threads.clear();
    // After the connection threads, which hand them messages; what the workers still send goes nowhere.
    impl.stopWorkers();
    impl.backOffTimer.reset();
    impl.acceptor.reset();
    if (impl.reserveDescriptor >= 0) {
        ::close(impl.reserveDescriptor);
        impl.reserveDescriptor = -1;
    }
    impl.sessionsQueue.sync([&impl] { impl.sessions.clear(); });
    impl.acceptStrand.reset();
    // The pages' context first: a handler left there may still hold a connection that moved to the extension's.
    impl.ioc.reset();
    impl.extensionWork.reset();
    impl.extensionIoc.reset();
}

std::optional<WebSocketServer::StartFailure> WebSocketServer::lastStartFailure() const {
    return impl_->lastFailure;
}

std::optional<uint16_t> WebSocketServer::port() const {
    const uint16_t bound = impl_->boundPort.load();
    return bound == 0 ? std::nullopt : std::optional<uint16_t>(bound);
}

void WebSocketServer::broadcastRefreshConfig() {
    ++impl_->refreshBroadcasts;
    impl_->broadcast(WebsocketPayloads::refreshConfig());
}

uint64_t WebSocketServer::refreshBroadcastCount() const {
    return impl_->refreshBroadcasts.load();
}

void WebSocketServer::broadcastScheduleInactive() {
    impl_->broadcast(WebsocketPayloads::scheduleInactive());
}

size_t WebSocketServer::sessionCount() const {
    size_t count = 0;
    impl_->sessionsQueue.sync([&] { count = impl_->sessions.size(); });
    return count;
}

size_t WebSocketServer::connectionCount() const {
    std::lock_guard lock(impl_->trackedMutex);
    return impl_->tracked.size();
}

}  // namespace plumloft
