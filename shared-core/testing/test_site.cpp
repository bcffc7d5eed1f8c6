#include "shared-core/testing/test_site.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <map>
#include <mutex>
#include <vector>

#include "platform/network/testing/loopback_http_server.h"

namespace plumloft::testing {

struct TestSite::State {
    std::mutex mutex;
    std::map<QString, QString> pages;
    std::map<QString, QString> redirects;
    std::map<QString, LoopbackHttpServer::Response> resources;
    std::vector<QString> requested;
};

TestSite::TestSite() : state_(std::make_shared<State>()) {
    std::shared_ptr<State> state = state_;
    server_ = std::make_unique<LoopbackHttpServer>([state](const LoopbackHttpServer::Request& request) {
        QString path = QString::fromUtf8(request.target);
        const QByteArray host = request.header("Host").split(':').value(0);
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
        const QByteArray noStore = "no-store";
        if (const auto redirect = state->redirects.find(path); redirect != state->redirects.end()) {
            return LoopbackHttpServer::Response{302, {{"Location", redirect->second.toUtf8()}}, {}};
        }
        if (const auto resource = state->resources.find(path); resource != state->resources.end()) {
            return resource->second;
        }
        if (const auto page = state->pages.find(path); page != state->pages.end()) {
            return LoopbackHttpServer::Response{
                200, {{"Content-Type", "text/html; charset=utf-8"}, {"Cache-Control", noStore}}, page->second.toUtf8()};
        }
        return LoopbackHttpServer::Response{404, {{"Content-Type", "text/plain"}}, "not found"};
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

void TestSite::addResource(const QString& path, const QByteArray& contentType, const QByteArray& body, double delay) {
    std::lock_guard lock(state_->mutex);
    state_->resources[path] =
        LoopbackHttpServer::Response{200, {{"Content-Type", contentType}, {"Cache-Control", "no-store"}}, body, delay};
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
    out += QStringLiteral(
        "\n<pre id=\"pl-test-result\"></pre>\n<script>\nsetTimeout(function () {\n"
        "  var result;\n"
        "  try { result = (function () {\n");
    out += page.probe;
    out += QStringLiteral(
               "\n  })(); } catch (e) { result = { probeError: String(e) }; }\n"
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
