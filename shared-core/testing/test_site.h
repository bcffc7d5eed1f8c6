#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/network/testing/headless_chromium.h"

namespace plumloft::testing {

class LoopbackHttpServer;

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
    // Serves `body` as it is, with the given content type (for fetch and XHR targets), after `delay` seconds
    // (a slow resource holds a page's load event open).
    void addResource(const QString& path, const QByteArray& contentType, const QByteArray& body, double delay = 0);
    int port() const;
    // The paths requested from ".test" hosts so far, in order (query included), without favicon requests.
    std::vector<QString> requestedPaths() const;

    // Loads http://<host><path> and returns the probe's JSON object of the page that is loaded at the end.
    // Fails the calling test (and returns an empty object) when the browser or the probe gives nothing.
    QJsonObject load(const QString& host, const QString& path, int virtualTimeMs) const;

    static QString html(const Page& page);

private:
    struct State;
    std::shared_ptr<State> state_;
    std::unique_ptr<LoopbackHttpServer> server_;
};

// The text of <pre id="pl-test-result"> in a dumped DOM, unescaped.
std::optional<QString> probeResult(const QString& dom);

}  // namespace plumloft::testing

// Skips the test when there is no browser to run page scripts in.
#define PLUMLOFT_REQUIRE_CHROMIUM()                                                  \
    do {                                                                             \
        if (::plumloft::testing::HeadlessChromium::binary().isEmpty()) {             \
            GTEST_SKIP() << "chromium is not installed; page scripts cannot be run"; \
        }                                                                            \
    } while (false)
