#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace plumloft::testing {

class WebSocketTestClient;

// Debian's chromium, headless (or on a test display), with a fresh profile, driven live over the DevTools protocol (unlike a DOM
// dump): the tests read what a real page shows while it runs and press its buttons. Waiting loops call `pump` (to run the
// program's main loop) between polls, so the page and the program can talk while the test waits.
class DevToolsBrowser {
public:
    DevToolsBrowser();
    ~DevToolsBrowser();

    // A browser with windows on the display of `environment` instead of a headless one; before `start`.
    void showOnDisplay(const QProcessEnvironment& environment);
    // The browser's fresh user-data folder, there from construction.
    QString profilePath() const { return profile_.path(); }

    // Starts the browser on `url`; false (with the reason in `error()`) when it or its DevTools endpoint does not
    // come up.
    bool start(const QString& url, const QStringList& extraArguments = {});
    // PlumLoft's extension, loaded from a copy of the files in `source` (the build tree's folder also holds
    // CMake's files), with the native host at `hostPath` registered in the browser's own user-data folder, as a
    // user's Chromium finds the one the app registers in ~/.config/chromium. The arguments that load it, for
    // `start`; none when the copy or the registration failed. Before `start`.
    QStringList bridgeExtension(const QString& source, const QString& hostPath);
    const QString& error() const { return error_; }

    // Evaluates a JavaScript expression in the first page and returns its JSON value; none on failure.
    std::optional<QJsonValue> evaluate(const QString& expression);
    // Sends one DevTools command to the first page and returns its result; none on failure or error.
    std::optional<QJsonObject> call(const QString& method, const QJsonObject& params = {});
    // Lays the page out as in a window of this size (a headless window is never narrower than 500 pixels).
    bool setViewport(int width, int height);
    // Polls `expression` until it is true, running `pump` between polls; false on time-out.
    bool waitUntil(const QString& expression, std::chrono::milliseconds timeout, const std::function<void()>& pump = {});
    // The DevTools list of targets (pages, service workers).
    std::optional<QJsonValue> targets();
    void navigate(const QString& url);

private:
    std::optional<QByteArray> httpGet(const QString& path);
    bool attachToPage();

    QTemporaryDir profile_;
    QTemporaryDir extension_;
    bool headless_ = true;
    QProcess process_;
    uint16_t devToolsPort_ = 0;
    std::unique_ptr<WebSocketTestClient> page_;
    int nextId_ = 1;
    QString error_;
};

}  // namespace plumloft::testing
