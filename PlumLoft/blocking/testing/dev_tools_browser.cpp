#include "PlumLoft/blocking/testing/dev_tools_browser.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QUrl>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "PlumLoft/browser/testing/web_socket_test_client.h"
#include "PlumLoftMacCore/browser_socket_origin.h"
#include "platform/foundation/testing/wait_for.h"
#include "platform/native-messaging/native_host_manifest.h"
#include "platform/network/testing/headless_chromium.h"

namespace plumloft::testing {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

}  // namespace

DevToolsBrowser::DevToolsBrowser() = default;

DevToolsBrowser::~DevToolsBrowser() {
    page_.reset();
    if (process_.state() != QProcess::NotRunning) {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // The browser's helper processes may still write into the profile for a moment after it quit.
    for (int attempt = 0; attempt < 40 && !QDir(profile_.path()).removeRecursively(); ++attempt) {
        QThread::msleep(50);
    }
}

void DevToolsBrowser::showOnDisplay(const QProcessEnvironment& environment) {
    headless_ = false;
    process_.setProcessEnvironment(environment);
}

bool DevToolsBrowser::start(const QString& url, const QStringList& extraArguments) {
    const QString program = HeadlessChromium::binary();
    if (program.isEmpty()) {
        error_ = QStringLiteral("chromium is not installed");
        return false;
    }
    QStringList arguments = HeadlessChromium::baseArguments(profile_.path());
    if (!headless_) {
        arguments.removeIf([](const QString& argument) { return argument.startsWith(QLatin1String("--headless")); });
        arguments << QStringLiteral("--password-store=basic") << QStringLiteral("--no-default-browser-check");
    }
    arguments << QStringLiteral("--remote-debugging-port=0");
    arguments << extraArguments << url;
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(program, arguments);
    if (!process_.waitForStarted(10000)) {
        error_ = QStringLiteral("chromium did not start: ") + process_.errorString();
        return false;
    }
    // The browser writes its DevTools port into the profile once it listens.
    const QString portFile = profile_.path() + QStringLiteral("/DevToolsActivePort");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        QFile file(portFile);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray first = file.readLine().trimmed();
            if (!first.isEmpty()) {
                devToolsPort_ = static_cast<uint16_t>(first.toUInt());
                break;
            }
        }
        if (process_.state() == QProcess::NotRunning) {
            error_ = QStringLiteral("chromium exited: ") + QString::fromUtf8(process_.readAll());
            return false;
        }
        QThread::msleep(50);
    }
    if (devToolsPort_ == 0) {
        error_ = QStringLiteral("chromium's DevTools endpoint did not come up");
        return false;
    }
    if (!attachToPage()) {
        error_ = QStringLiteral("no page to attach to");
        return false;
    }
    return true;
}

std::optional<QByteArray> DevToolsBrowser::httpGet(const QString& path) {
    try {
        net::io_context ioc;
        tcp::socket socket(ioc);
        socket.connect(tcp::endpoint(net::ip::make_address_v4("127.0.0.1"), devToolsPort_));
        http::request<http::empty_body> request(http::verb::get, path.toStdString(), 11);
        request.set(http::field::host, "127.0.0.1:" + std::to_string(devToolsPort_));
        http::write(socket, request);
        beast::flat_buffer buffer;
        http::response<http::string_body> response;
        http::read(socket, buffer, response);
        return QByteArray::fromStdString(response.body());
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<QJsonValue> DevToolsBrowser::targets() {
    const auto body = httpGet(QStringLiteral("/json/list"));
    if (!body) {
        return std::nullopt;
    }
    return QJsonDocument::fromJson(*body).array();
}

bool DevToolsBrowser::attachToPage() {
    return testing::waitFor(
        [&] {
            const auto list = targets();
            if (!list) {
                return false;
            }
            for (const QJsonValue& target : list->toArray()) {
                const QJsonObject object = target.toObject();
                if (object.value(QStringLiteral("type")).toString() != QLatin1String("page")) {
                    continue;
                }
                const QUrl socketUrl(object.value(QStringLiteral("webSocketDebuggerUrl")).toString());
                WebSocketTestClient::Options options;
                options.path = socketUrl.path().toStdString();
                auto connection = WebSocketTestClient::connect(static_cast<uint16_t>(socketUrl.port()), options);
                if (connection.client) {
                    page_ = std::move(connection.client);
                    return true;
                }
            }
            return false;
        },
        20000, 50);
}

std::optional<QJsonObject> DevToolsBrowser::call(const QString& method, const QJsonObject& params) {
    if (!page_) {
        return std::nullopt;
    }
    const int id = nextId_++;
    const QJsonObject command{{QStringLiteral("id"), id}, {QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    if (!page_->sendText(QJsonDocument(command).toJson(QJsonDocument::Compact).toStdString())) {
        return std::nullopt;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const auto reply = page_->receive(std::chrono::milliseconds(500));
        if (!reply) {
            continue;
        }
        const QJsonObject object = QJsonDocument::fromJson(QByteArray::fromStdString(*reply)).object();
        if (object.value(QStringLiteral("id")).toInt() != id) {
            continue;
        }
        if (object.contains(QStringLiteral("error"))) {
            return std::nullopt;
        }
        return object.value(QStringLiteral("result")).toObject();
    }
    return std::nullopt;
}

std::optional<QJsonValue> DevToolsBrowser::evaluate(const QString& expression) {
    const auto result = call(QStringLiteral("Runtime.evaluate"),
                             QJsonObject{{QStringLiteral("expression"), expression}, {QStringLiteral("returnByValue"), true}});
    if (!result || result->contains(QStringLiteral("exceptionDetails"))) {
        return std::nullopt;
    }
    return result->value(QStringLiteral("result")).toObject().value(QStringLiteral("value"));
}

bool DevToolsBrowser::setViewport(int width, int height) {
    return call(QStringLiteral("Emulation.setDeviceMetricsOverride"), QJsonObject{{QStringLiteral("width"), width},
                                                                                  {QStringLiteral("height"), height},
                                                                                  {QStringLiteral("deviceScaleFactor"), 1},
                                                                                  {QStringLiteral("mobile"), false}})
        .has_value();
}

bool DevToolsBrowser::waitUntil(const QString& expression, std::chrono::milliseconds timeout, const std::function<void()>& pump) {
    return testing::waitFor(
        [&] {
            if (pump) {
                pump();
            }
            const auto value = evaluate(expression);
            return value && value->toBool();
        },
        static_cast<int>(timeout.count()), 50);
}

void DevToolsBrowser::navigate(const QString& url) {
    evaluate(QStringLiteral("location.href = ") +
             QString::fromUtf8(QJsonDocument(QJsonArray{url}).toJson(QJsonDocument::Compact)).mid(1).chopped(1));
}

QStringList DevToolsBrowser::bridgeExtension(const QString& source, const QString& hostPath) {
    const QStringList files = QDir(source).entryList(
        {QStringLiteral("*.js"), QStringLiteral("*.html"), QStringLiteral("*.css"), QStringLiteral("*.json")}, QDir::Files);
    if (!files.contains(QStringLiteral("manifest.json"))) {
        error_ = QStringLiteral("no extension in ") + source;
        return {};
    }
    for (const QString& file : files) {
        if (!QFile::copy(source + QLatin1Char('/') + file, extension_.path() + QLatin1Char('/') + file)) {
            error_ = QStringLiteral("cannot copy ") + file;
            return {};
        }
    }
    const QString hosts = profile_.path() + QStringLiteral("/NativeMessagingHosts");
    QFile manifest(hosts + QStringLiteral("/app.plumloft.bridge.json"));
    const QByteArray text = NativeHostManifest::manifest(NativeHostManifest::Family::chromium, hostPath,
                                                         {QString::fromLatin1(BrowserSocketOrigin::bridgeExtensionID)});
    if (!QDir().mkpath(hosts) || !manifest.open(QIODevice::WriteOnly) || manifest.write(text) != text.size()) {
        error_ = QStringLiteral("cannot register the native host");
        return {};
    }
    return {QStringLiteral("--load-extension=") + extension_.path(),
            QStringLiteral("--disable-extensions-except=") + extension_.path()};
}

}  // namespace plumloft::testing
