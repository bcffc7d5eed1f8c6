#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QByteArray>

namespace plumloft::testing {

// Debian's chromium in headless mode, as the page-script tests use it: a fresh profile per run, no
// background traffic, every host name mapped to our loopback server, and virtual time so that timers of
// several seconds run at once.
class HeadlessChromium {
public:
    // $PLUMLOFT_CHROMIUM, else chromium, chromium-browser or google-chrome on PATH; empty when none is there.
    static QString binary();

    struct Result {
        bool ok = false;
        QString dom;
        QString error;
    };
    // Loads `url`, lets its scripts run for `virtualTimeMs` of virtual time and returns the serialised DOM.
    // Navigations must start while a page loads (in its scripts, or by redirect): one that a timer starts
    // after the load event keeps the browser from ever dumping the page.
    // With `serverPort` every host name resolves to 127.0.0.1 at that port.
    static Result dumpDom(const QString& url, int virtualTimeMs, std::optional<int> serverPort = std::nullopt);
};

// Serves test pages by path on 127.0.0.1. Each page is made of:
//  - a stub of the browser's "plBrowser" message handler that records every message, also across reloads
//    (in the tab's session storage), as window.__plMessages;
//  - the scripts under test, in the head, as the browser host injects them at document start;
//  - the page's own markup;
//  - a probe, the body of a function whose JSON result is written into <pre id="pl-test-result"> at
//    `probeAtMs` after the page started.
// Paths without a page answer 404; a path mapped to a redirect answers 302.
class TestSite {
public:
    struct Page {
        std::vector<QString> scripts;
        QString body;
        QString probe = QStringLiteral("return null;");
        int probeAtMs = 500;
        QString head;  // extra head markup before the scripts
    };

    TestSite();
    ~TestSite();

    void addPage(const QString& path, Page page);
    void addRedirect(const QString& path, const QString& location);
    // Serves `body` as it is, with the given content type (for fetch and XHR targets).
    void addResource(const QString& path, const QByteArray& contentType, const QByteArray& body);
    int port() const;
    // The paths requested from ".test" hosts so far, in order (query included), without favicon requests.
    std::vector<QString> requestedPaths() const;

    // Loads http://<host><path> and returns the probe's JSON object of the page that is loaded at the end.
    // Fails the calling test (and returns an empty object) when the browser or the probe gives nothing.
    QJsonObject load(const QString& host, const QString& path, int virtualTimeMs) const;

    static QString html(const Page& page);

private:
    struct State;
    class Server;
    std::shared_ptr<State> state_;
    std::unique_ptr<Server> server_;
};

// The text of <pre id="pl-test-result"> in a dumped DOM, unescaped.
std::optional<QString> probeResult(const QString& dom);

}  // namespace plumloft::testing

// Skips the test when there is no browser to run page scripts in.
#define PLUMLOFT_REQUIRE_CHROMIUM()                                                     \
    do {                                                                                \
        if (::plumloft::testing::HeadlessChromium::binary().isEmpty()) {               \
            GTEST_SKIP() << "chromium is not installed; page scripts cannot be run";    \
        }                                                                               \
    } while (false)
