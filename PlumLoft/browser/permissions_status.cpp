#include "PlumLoft/browser/permissions_status.h"

#include "PlumLoft/browser/browser_notifications.h"
#include "PlumLoft/browser/console_trace.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/serial_queue.h"
#include "platform/workspace/workspace.h"

namespace plumloft {
namespace {

QString boolText(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

const QString kDash = QStringLiteral(" \u2014 ");

}  // namespace

const std::array<PermissionsStatus::ProbedBrowser, 10>& PermissionsStatus::probedBrowsers() {
    using Form = BrowserScripts::ProbeForm;
    static const std::array<ProbedBrowser, 10> table = {{
        {"Chrome", "com.google.Chrome", "Google Chrome", Form::windowWalk, &PermissionsStatus::chromePermissionGranted,
         &PermissionsStatus::chromeInstalled},
        {"Safari", "com.apple.Safari", "Safari", Form::windowWalk, &PermissionsStatus::safariPermissionGranted,
         &PermissionsStatus::safariInstalled},
        {"Brave", "com.brave.Browser", "Brave Browser", Form::windowCount, &PermissionsStatus::bravePermissionGranted,
         &PermissionsStatus::braveInstalled},
        {"Arc", "company.thebrowser.Browser", "Arc", Form::windowCount, &PermissionsStatus::arcPermissionGranted,
         &PermissionsStatus::arcInstalled},
        {"Dia", "company.thebrowser.dia", "Dia", Form::windowCount, &PermissionsStatus::diaPermissionGranted,
         &PermissionsStatus::diaInstalled},
        {"Vivaldi", "com.vivaldi.Vivaldi", "Vivaldi", Form::windowCount, &PermissionsStatus::vivaldiPermissionGranted,
         &PermissionsStatus::vivaldiInstalled},
        {"Edge", "com.microsoft.edgemac", "Microsoft Edge", Form::windowCount, &PermissionsStatus::edgePermissionGranted,
         &PermissionsStatus::edgeInstalled},
        {"Opera", "com.operasoftware.Opera", "Opera", Form::windowCount, &PermissionsStatus::operaPermissionGranted,
         &PermissionsStatus::operaInstalled},
        {"Comet", "ai.perplexity.comet", "Comet", Form::windowCount, &PermissionsStatus::cometPermissionGranted,
         &PermissionsStatus::cometInstalled},
        {"Atlas", "com.openai.atlas", "ChatGPT Atlas", Form::windowCount, &PermissionsStatus::atlasPermissionGranted,
         &PermissionsStatus::atlasInstalled},
    }};
    return table;
}

PermissionsStatus::PermissionsStatus(Workspace& workspace, BrowserScripting& scripting, NotificationCenter& center)
    : workspace_(workspace), scripting_(scripting), scriptQueue_(std::make_unique<SerialQueue>("BrowserScriptQueue")) {
    const LivenessToken::Watch alive = liveness_.watch();
    appOpenedObserver_ = center.addObserver(
        QString::fromLatin1(BrowserNotifications::appOpened),
        [this, alive](const Notification& notification) {
            ConsoleTrace::write(QStringLiteral("[Permissions] appOpenedObserver called"));
            if (alive.alive()) {
                onAppOpened(notification);
            }
        },
        &RunLoop::main());
}

PermissionsStatus::~PermissionsStatus() {
    appOpenedObserver_.reset();
    liveness_.invalidate();
    scriptQueue_.reset();
}

void PermissionsStatus::waitForScriptQueueForTesting() {
    scriptQueue_->waitUntilIdleForTesting();
}

void PermissionsStatus::onAppOpened(const Notification& notification) {
    const QVariant bundleId = notification.userInfo.value(QString::fromLatin1(BrowserNotifications::bundleIdKey));
    if (bundleId.typeId() != QMetaType::QString) {
        return;
    }
    ConsoleTrace::write(QStringLiteral("[Permissions] bundleId: ") + bundleId.toString());
    recheck(bundleId.toString());
}

void PermissionsStatus::checkBrowsers() {
    // Each probe starts when the previous one has finished; the chain ends with the object.
    auto step = std::make_shared<std::function<void(size_t)>>();
    const LivenessToken::Watch alive = liveness_.watch();
    *step = [this, alive, weakStep = std::weak_ptr<std::function<void(size_t)>>(step)](size_t index) {
        if (!alive || index >= probedBrowsers().size()) {
            return;
        }
        auto next = weakStep.lock();
        probeBrowser(index, [next, index] {
            if (next) {
                (*next)(index + 1);
            }
        });
    };
    (*step)(0);
}

void PermissionsStatus::recheck(const QString& bundleId) {
    const auto& table = probedBrowsers();
    for (size_t i = 0; i < table.size(); ++i) {
        if (bundleId != QLatin1String(table[i].bundleId)) {
            continue;
        }
        if ((this->*table[i].installed).get() && !(this->*table[i].granted).get()) {
            probeBrowser(i, [] {});
        }
        return;
    }
}

void PermissionsStatus::probeBrowser(size_t index, std::function<void()> completion) {
    const ProbedBrowser& entry = probedBrowsers()[index];
    const QString name = QString::fromLatin1(entry.displayName);
    const QString bundleId = QString::fromLatin1(entry.bundleId);
    Published<bool>& installed = this->*entry.installed;
    installed.set(workspace_.applicationLocation(bundleId).has_value());
    const bool running = workspace_.isRunning(bundleId);
    ConsoleTrace::write(QStringLiteral("[Permissions] ") + name + kDash + QStringLiteral("installed: ") +
                        boolText(installed.get()) + QStringLiteral(", running: ") + boolText(running));
    if (!installed.get()) {
        completion();
        return;
    }
    if (!running) {
        ConsoleTrace::write(QStringLiteral("[Permissions] ") + name + kDash +
                            QStringLiteral("skipping script check (not running)"));
        browsersNeedingRun.modify([&](std::set<QString>& names) { names.insert(name); });
        completion();
        return;
    }
    browsersNeedingRun.modify([&](std::set<QString>& names) { names.erase(name); });
    const LivenessToken::Watch alive = liveness_.watch();
    runScript(BrowserScripts::permissionProbe(QString::fromLatin1(entry.scriptName), entry.form),
              [this, alive, name, granted = entry.granted, completion](std::optional<QString> error) {
                  if (alive.alive()) {
                      (this->*granted).set(!error.has_value());
                  }
                  ConsoleTrace::write(QStringLiteral("[Permissions] ") + name + kDash + QStringLiteral("permission: ") +
                                      boolText(!error) + QStringLiteral(", error: ") + error.value_or(QStringLiteral("nil")));
                  completion();
              });
}

void PermissionsStatus::runScript(const BrowserScript& script, std::function<void(std::optional<QString>)> completion) {
    scriptQueue_->async([this, script, completion] {
        const BrowserScriptResult result = scripting_.run(script);
        std::optional<QString> error;
        if (!result.isOk()) {
            error = QStringLiteral("com.plumloftapp.scriptError -1: ") + result.error;
        }
        RunLoop::main().post([completion, error] { completion(error); });
    });
}

}  // namespace plumloft
