#include "PlumLoft/settings-lock/erase_all_settings.h"

#include <QStringList>
#include <algorithm>
#include <map>

#include "PlumLoft/blocking/kivo_mac.h"
#include "PlumLoft/model/kivo_status.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/text_logger.h"

namespace plumloft {
namespace {

constexpr const char* kKeptWhileKivoLocks[] = {
    // Kivo, launch-at-login and relaunch state.
    "macKivos_v1",
    "quickDisableKivosEnabled",
    "quickDisableKivosPromptAnswered",
    "macKivoPendingSyncIds",
    "macDeviceId",
    "launchAtLoginIntended",
    "hasMigratedLaunchAtLoginIntent",
    "reloadAppAfterForceQuit",
    // Sign-in.
    "socialUserId",
    "socialUserName",
    "appleUserId",
    "signInProvider",
    "signInEmail",
};

struct Hooks {
    std::function<bool()> relaunch;
    std::map<uint64_t, std::function<void()>> reloaders;
    uint64_t nextReloader = 0;
};

Hooks& hooks() {
    static Hooks instance;
    return instance;
}

QString quotedList(QStringList keys) {
    std::sort(keys.begin(), keys.end());
    QStringList quoted;
    for (const QString& key : keys) {
        quoted << QLatin1Char('"') + key + QLatin1Char('"');
    }
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

namespace EraseAllSettings {

bool keepsKeyWhileKivoLocks(const QString& key) {
    return std::any_of(std::begin(kKeptWhileKivoLocks), std::end(kKeptWhileKivoLocks),
                       [&](const char* kept) { return key == QLatin1String(kept); });
}

void setRelaunchAfterReset(std::function<bool()> relaunch) {
    hooks().relaunch = std::move(relaunch);
}

Subscription addReloader(std::function<void()> reload) {
    const uint64_t id = ++hooks().nextReloader;
    hooks().reloaders.emplace(id, std::move(reload));
    return Subscription([id] { hooks().reloaders.erase(id); });
}

}  // namespace EraseAllSettings

void eraseAllSettings() {
    eraseAllSettings(Defaults::standard(), sharedDefaults(), KivoMac::shared());
}

void eraseAllSettings(Defaults& standard, Defaults& shared, KivoMac& kivo) {
    standard.removeAll();
    standard.sealWrites();

    // Each line is logged before the write that removes "loggingActive", so the diagnostic log keeps it.
    const std::optional<Kivo> lockingKivo = kivo.settingsLockingKivo();
    if (!lockingKivo) {
        log(LogCategory::SETT, QStringLiteral("Erased all settings"));
        shared.removeAll();
        shared.sealWrites();
    } else {
        QVariantMap kept;
        for (const QString& key : shared.allKeys()) {
            if (EraseAllSettings::keepsKeyWhileKivoLocks(key)) {
                kept.insert(key, shared.object(key));
            }
        }
        log(LogCategory::SETT, QStringLiteral("Erased all settings but the kivos (") + lockingKivo->id +
                                   QStringLiteral(" is locked); kept ") + quotedList(kept.keys()));
        shared.replaceAll(kept);
        shared.sealWrites();
        Logger::logEvent(QStringLiteral("settingsErasedKeepingKivos"),
                         {{QStringLiteral("lockType"), kivoLockTypeName(*lockingKivo)}});
    }

    const std::function<bool()> relaunch = hooks().relaunch;
    if (relaunch && relaunch()) {
        return;  // the process ends; the seal holds until then
    }
    log(LogCategory::SETT, QStringLiteral("No relaunch after erasing the settings; reloading them"));
    // Reloaders may add or drop others while they run.
    std::vector<std::function<void()>> reloaders;
    for (const auto& [id, reload] : hooks().reloaders) {
        reloaders.push_back(reload);
    }
    for (const auto& reload : reloaders) {
        reload();
    }
    standard.unsealWrites();
    shared.unsealWrites();
}

}  // namespace plumloft
