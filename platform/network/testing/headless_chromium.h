#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace plumloft::testing {

// Debian's chromium in headless mode, as browser tests use it: a fresh profile per run, no background traffic,
// optionally every host name mapped to a loopback server, and virtual time so that timers of several seconds
// run at once.
class HeadlessChromium {
public:
    // $PLUMLOFT_CHROMIUM, else chromium, chromium-browser or google-chrome on PATH; empty when none is there.
    static QString binary();
    // What every test run passes: headless, no sandbox or GPU, no first-run or background traffic, and the
    // fresh profile in `profileDirectory`.
    static QStringList baseArguments(const QString& profileDirectory);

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

}  // namespace plumloft::testing
