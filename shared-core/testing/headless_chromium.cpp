#include "shared-core/testing/headless_chromium.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace plumloft::testing {

QString HeadlessChromium::binary() {
    const QString configured = qEnvironmentVariable("PLUMLOFT_CHROMIUM");
    if (!configured.isEmpty()) {
        return configured;
    }
    for (const char* name : {"chromium", "chromium-browser", "google-chrome"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty()) {
            return path;
        }
    }
    return QString();
}

HeadlessChromium::Result HeadlessChromium::dumpDom(const QString& url, int virtualTimeMs, std::optional<int> serverPort) {
    Result result;
    const QString program = binary();
    if (program.isEmpty()) {
        result.error = QStringLiteral("no chromium binary");
        return result;
    }
    QTemporaryDir profile;
    QStringList arguments = {
        QStringLiteral("--headless=new"),
        QStringLiteral("--no-sandbox"),
        QStringLiteral("--disable-gpu"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--disable-features=HttpsUpgrades,HttpsFirstBalancedModeAutoEnable"),
        QStringLiteral("--user-data-dir=") + profile.path(),
        QStringLiteral("--dump-dom"),
        QStringLiteral("--virtual-time-budget=%1").arg(virtualTimeMs),
    };
    if (serverPort) {
        arguments << QStringLiteral("--host-resolver-rules=MAP * 127.0.0.1:%1").arg(*serverPort);
    }
    arguments << url;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        result.error = QStringLiteral("chromium did not finish");
        return result;
    }
    result.dom = QString::fromUtf8(process.readAllStandardOutput());
    result.ok = process.exitStatus() == QProcess::NormalExit && !result.dom.isEmpty();
    if (!result.ok) {
        result.error = QString::fromUtf8(process.readAllStandardError().right(2000));
    }
    return result;
}

struct TestSite::State {
    std::mutex mutex;
    std::map<QString, QString> pages;
    std::map<QString, QString> redirects;
    std::map<QString, std::pair<QByteArray, QByteArray>> resources;
    std::vector<QString> requested;
};

// A loopback HTTP server that answers each connection on its own thread: the browser opens speculative
// connections that never send a request, and a server that answers one connection at a time would wait on
// those while the real request queues behind them.
class TestSite::Server {
public:
    using Handler = std::function<QByteArray(const QByteArray& host, const QByteArray& target)>;

    explicit Server(Handler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int yes = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 64);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }

    ~Server() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        {
            std::lock_guard lock(mutex_);
            for (const int client : clients_) {
                ::shutdown(client, SHUT_RDWR);
            }
        }
        for (std::thread& worker : workers_) {
            worker.join();
        }
        ::close(listener_);
    }

    int port() const { return port_; }

private:
    void acceptLoop() {
        while (!stopping_) {
            pollfd fd{listener_, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0) {
                continue;
            }
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) {
                continue;
            }
            std::lock_guard lock(mutex_);
            clients_.insert(client);
            workers_.emplace_back([this, client] { serve(client); });
        }
    }

    void serve(int client) {
        QByteArray data;
        char buffer[4096];
        while (!stopping_ && data.indexOf("\r\n\r\n") < 0) {
            pollfd fd{client, POLLIN, 0};
            if (::poll(&fd, 1, 100) <= 0) {
                continue;
            }
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) {
                break;
            }
            data.append(buffer, n);
        }
        if (data.indexOf("\r\n\r\n") >= 0) {
            const QByteArray head = data.left(data.indexOf("\r\n\r\n"));
            const QList<QByteArray> lines = head.split('\n');
            const QByteArray target = lines.value(0).trimmed().split(' ').value(1);
            QByteArray host;
            for (const QByteArray& line : lines) {
                if (line.toLower().startsWith("host:")) {
                    host = line.mid(5).trimmed().split(':').value(0);
                }
            }
            const QByteArray response = handler_(host, target);
            qsizetype sent = 0;
            while (sent < response.size()) {
                const ssize_t n = ::send(client, response.constData() + sent, static_cast<size_t>(response.size() - sent), MSG_NOSIGNAL);
                if (n <= 0) {
                    break;
                }
                sent += n;
            }
        }
        std::lock_guard lock(mutex_);
        clients_.erase(client);
        ::close(client);
    }

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::mutex mutex_;
    std::set<int> clients_;
    std::vector<std::thread> workers_;
};

TestSite::TestSite() : state_(std::make_shared<State>()) {
    std::shared_ptr<State> state = state_;
    server_ = std::make_unique<Server>([state](const QByteArray& host, const QByteArray& target) {
        QString path = QString::fromUtf8(target);
        std::lock_guard lock(state->mutex);
        // The browser's own background requests reach us too, since every host maps here; test pages live
        // on ".test" hosts.
        if (host.endsWith(".test") && !path.startsWith(QLatin1String("/favicon"))) {
            state->requested.push_back(path);
        }
        const int query = path.indexOf(u'?');
        if (query >= 0) {
            path = path.left(query);
        }
        QByteArray head;
        QByteArray body;
        if (const auto redirect = state->redirects.find(path); redirect != state->redirects.end()) {
            head = "HTTP/1.1 302 Found\r\nLocation: " + redirect->second.toUtf8() + "\r\n";
        } else if (const auto resource = state->resources.find(path); resource != state->resources.end()) {
            head = "HTTP/1.1 200 OK\r\nContent-Type: " + resource->second.first + "\r\nCache-Control: no-store\r\n";
            body = resource->second.second;
        } else if (const auto page = state->pages.find(path); page != state->pages.end()) {
            head = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n";
            body = page->second.toUtf8();
        } else {
            head = "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n";
            body = "not found";
        }
        return head + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    });
}

TestSite::~TestSite() = default;

void TestSite::addPage(const QString& path, Page page) {
    std::lock_guard lock(state_->mutex);
    state_->pages[path] = html(page);
}

void TestSite::addRedirect(const QString& path, const QString& location) {
    std::lock_guard lock(state_->mutex);
    state_->redirects[path] = location;
}

void TestSite::addResource(const QString& path, const QByteArray& contentType, const QByteArray& body) {
    std::lock_guard lock(state_->mutex);
    state_->resources[path] = {contentType, body};
}

int TestSite::port() const {
    return server_->port();
}

std::vector<QString> TestSite::requestedPaths() const {
    std::lock_guard lock(state_->mutex);
    return state_->requested;
}

QJsonObject TestSite::load(const QString& host, const QString& path, int virtualTimeMs) const {
    const auto run = HeadlessChromium::dumpDom(QStringLiteral("http://%1%2").arg(host, path), virtualTimeMs, port());
    EXPECT_TRUE(run.ok) << run.error.toStdString();
    const auto text = probeResult(run.dom);
    EXPECT_TRUE(text.has_value()) << "no probe result in:\n" << run.dom.left(3000).toStdString();
    if (!text) {
        return {};
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    EXPECT_TRUE(document.isObject()) << "probe result is not an object: " << text->toStdString();
    return document.object();
}

QString TestSite::html(const Page& page) {
    QString out = QStringLiteral(
        "<!doctype html><html><head><meta charset=\"utf-8\">\n"
        "<script>\n"
        "window.__plMessages = (function () {\n"
        "  try { return JSON.parse(sessionStorage.getItem('pl-test-messages') || '[]'); } catch (e) { return []; }\n"
        "})();\n"
        "window.__plErrors = [];\n"
        "window.addEventListener('error', function (e) { window.__plErrors.push(String(e.message)); });\n"
        "window.webkit = { messageHandlers: { plBrowser: { postMessage: function (message) {\n"
        "  window.__plMessages.push(JSON.parse(JSON.stringify(message)));\n"
        "  try { sessionStorage.setItem('pl-test-messages', JSON.stringify(window.__plMessages)); } catch (e) {}\n"
        "} } } };\n"
        "</script>\n");
    out += page.head;
    for (const QString& script : page.scripts) {
        out += QStringLiteral("<script>\n") + script + QStringLiteral("\n</script>\n");
    }
    out += QStringLiteral("</head><body>\n");
    out += page.body;
    out += QStringLiteral("\n<pre id=\"pl-test-result\"></pre>\n<script>\nsetTimeout(function () {\n"
                          "  var result;\n"
                          "  try { result = (function () {\n");
    out += page.probe;
    out += QStringLiteral("\n  })(); } catch (e) { result = { probeError: String(e) }; }\n"
                          "  document.getElementById('pl-test-result').textContent = JSON.stringify(result);\n"
                          "}, %1);\n</script>\n</body></html>\n")
               .arg(page.probeAtMs);
    return out;
}

std::optional<QString> probeResult(const QString& dom) {
    const QString open = QStringLiteral("<pre id=\"pl-test-result\">");
    const int start = dom.indexOf(open);
    if (start < 0) {
        return std::nullopt;
    }
    const int end = dom.indexOf(QStringLiteral("</pre>"), start);
    if (end < 0) {
        return std::nullopt;
    }
    QString text = dom.mid(start + open.size(), end - start - open.size());
    if (text.isEmpty()) {
        return std::nullopt;
    }
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&nbsp;"), QString(QChar(0xA0)));
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

}  // namespace plumloft::testing
