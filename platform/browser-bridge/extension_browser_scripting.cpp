#include "platform/browser-bridge/extension_browser_scripting.h"

#include <chrono>
#include <tuple>

#include "platform/foundation/clock.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

// A script built without a time-out of its own still gives up.
constexpr double kDefaultTimeoutSeconds = 2.0;

}  // namespace

ExtensionBrowserScripting::ExtensionBrowserScripting(BundleIdForName bundleIdForName)
    : bundleIdForName_(std::move(bundleIdForName)) {}

ExtensionBrowserScripting::~ExtensionBrowserScripting() = default;

void ExtensionBrowserScripting::connectionOpened(uint64_t connection, Send send) {
    std::lock_guard lock(mutex_);
    connections_[connection].send = std::move(send);
}

void ExtensionBrowserScripting::connectionClosed(uint64_t connection) {
    std::lock_guard lock(mutex_);
    connections_.erase(connection);
    for (auto& [id, pending] : pending_) {
        if (pending.connection == connection && !pending.result) {
            pending.result = BrowserScriptResult::failure(QStringLiteral("the extension disconnected"));
        }
    }
    answered_.notify_all();
}

void ExtensionBrowserScripting::messageReceived(uint64_t connection, const QJsonObject& object) {
    QString error;
    const auto message = BridgeProtocol::parse(object, &error);
    if (!message) {
        log(LogCategory::APP, QStringLiteral("Dropped a bridge message: ") + error);
        return;
    }
    std::optional<QString> unknownBrowser;
    {
        std::lock_guard lock(mutex_);
        const auto found = connections_.find(connection);
        if (found == connections_.end()) {
            return;
        }
        Connection& entry = found->second;
        if (const auto* hello = std::get_if<BridgeProtocol::Hello>(&*message)) {
            entry.hello = *hello;
            entry.bundleId = BridgeProtocol::bundleIdForBrowser(*hello);
            if (!entry.bundleId) {
                unknownBrowser = hello->name + QStringLiteral(" (") + hello->brands.join(QStringLiteral(", ")) + QLatin1Char(')');
            }
        } else if (const auto* tab = std::get_if<BridgeProtocol::TabReport>(&*message)) {
            entry.lastTab = *tab;
            if (tab->focused) {
                entry.focusedAt = Clock::current().monotonicNow();
            }
        } else if (const auto* result = std::get_if<BridgeProtocol::Result>(&*message)) {
            const auto request = pending_.find(result->id);
            // Only the connection that was asked may answer, and only once.
            if (request != pending_.end() && request->second.connection == connection && !request->second.result) {
                request->second.result =
                    result->ok ? BrowserScriptResult::success(result->text) : BrowserScriptResult::failure(result->error);
                answered_.notify_all();
            }
        }
    }
    if (unknownBrowser) {
        log(LogCategory::APP,
            QStringLiteral("The browser extension runs in a browser PlumLoft does not know: ") + *unknownBrowser);
    }
}

std::optional<uint64_t> ExtensionBrowserScripting::connectionFor(const QString& bundleId) const {
    std::optional<uint64_t> chosen;
    // Ranked by: has the focus now, had it last, connected last.
    std::tuple<bool, MonotonicTime, uint64_t> best{false, MonotonicTime(), 0};
    for (const auto& [id, connection] : connections_) {
        if (connection.bundleId != bundleId) {
            continue;
        }
        const bool focused = connection.lastTab && connection.lastTab->focused;
        const std::tuple<bool, MonotonicTime, uint64_t> rank{focused, connection.focusedAt.value_or(MonotonicTime()), id};
        if (!chosen || rank > best) {
            chosen = id;
            best = rank;
        }
    }
    return chosen;
}

BrowserScriptResult ExtensionBrowserScripting::run(const BrowserScript& script) {
    const std::optional<QString> bundleId = bundleIdForName_ ? bundleIdForName_(script.browser) : std::nullopt;
    std::unique_lock lock(mutex_);
    const std::optional<uint64_t> connection = bundleId ? connectionFor(*bundleId) : std::nullopt;
    if (!connection) {
        return {BrowserScriptResult::Status::unavailable,
                {},
                script.browser + QStringLiteral(" is not reachable: PlumLoft's extension is not connected in it")};
    }
    const uint64_t id = ++lastRequestId_;
    pending_[id] = Pending{*connection, std::nullopt};
    const Send send = connections_.at(*connection).send;
    lock.unlock();
    send(BridgeProtocol::request(id, operationName(script.operation), script.arguments));
    lock.lock();

    const double seconds = script.timeoutSeconds > 0 ? script.timeoutSeconds : kDefaultTimeoutSeconds;
    // A condition variable's deadline on the steady clock: a change of the wall clock does not shorten the wait.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    answered_.wait_until(lock, deadline, [&] { return pending_.at(id).result.has_value(); });
    std::optional<BrowserScriptResult> result = std::move(pending_.at(id).result);
    pending_.erase(id);
    if (!result) {
        return BrowserScriptResult::failure(script.browser + QStringLiteral(" did not answer within %1 s").arg(seconds));
    }
    return *result;
}

int32_t ExtensionBrowserScripting::automationPermission(const QString& bundleIdentifier, bool) {
    std::lock_guard lock(mutex_);
    return connectionFor(bundleIdentifier) ? AutomationStatus::granted : AutomationStatus::targetNotRunning;
}

std::vector<ExtensionBrowserScripting::ConnectedBrowser> ExtensionBrowserScripting::connectedBrowsers() const {
    std::lock_guard lock(mutex_);
    std::vector<ConnectedBrowser> browsers;
    for (const auto& [id, connection] : connections_) {
        if (connection.bundleId) {
            browsers.push_back({id, *connection.bundleId, connection.hello, connection.lastTab});
        }
    }
    return browsers;
}

}  // namespace plumloft
