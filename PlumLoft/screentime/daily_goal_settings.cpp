#include "PlumLoft/screentime/daily_goal_settings.h"

#include <QVariantMap>
#include <algorithm>
#include <memory>

#include "PlumLoft/screentime/screen_time_store.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"

namespace plumloft {
namespace {

namespace keys = daily_goal_keys;

std::unique_ptr<DailyGoalSettings>& sharedInstance() {
    static std::unique_ptr<DailyGoalSettings> instance;
    return instance;
}

QString key(const char* name) {
    return QString::fromLatin1(name);
}

// A stored whole number; a value of another kind (text, Boolean, fraction) gives none.
std::optional<qint64> storedInteger(const Defaults& defaults, const char* name) {
    const QVariant value = defaults.object(key(name));
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (std::trunc(number) == number && std::abs(number) < 9.2e18) {
            return static_cast<qint64>(number);
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<bool> storedBoolean(const Defaults& defaults, const char* name) {
    const QVariant value = defaults.object(key(name));
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    // A number reads as a Boolean only when it is exactly 0 or 1.
    if (const auto number = storedInteger(defaults, name); number && (*number == 0 || *number == 1)) {
        return *number == 1;
    }
    return std::nullopt;
}

}  // namespace

DailyGoalSettings::DailyGoalSettings(Defaults& defaults) : defaults_(defaults) {
    load();
}

DailyGoalSettings& DailyGoalSettings::shared() {
    auto& instance = sharedInstance();
    if (!instance) {
        instance = std::make_unique<DailyGoalSettings>(sharedDefaults());
    }
    return *instance;
}

void DailyGoalSettings::resetSharedForTesting() {
    sharedInstance().reset();
}

const std::vector<qint64>& DailyGoalSettings::goalChoices() {
    static const std::vector<qint64> choices = [] {
        std::vector<qint64> values;
        for (qint64 minutes = 15; minutes <= 720; minutes += 15) {
            values.push_back(minutes);
        }
        return values;
    }();
    return choices;
}

const std::vector<qint64>& DailyGoalSettings::warningChoices() {
    static const std::vector<qint64> choices = {0, 15, 30, 60};
    return choices;
}

qint64 DailyGoalSettings::nearestChoice(const std::vector<qint64>& choices, qint64 value) {
    const auto above = std::lower_bound(choices.begin(), choices.end(), value);
    if (above == choices.begin()) {
        return choices.front();
    }
    if (above == choices.end()) {
        return choices.back();
    }
    const qint64 below = *std::prev(above);
    return value - below < *above - value ? below : *above;
}

// The stored choice moved to the nearest one offered and written back when it moved; the default when the key
// is missing or holds another kind of value, which is left as it is.
qint64 DailyGoalSettings::loadChoice(const char* name, const std::vector<qint64>& choices, qint64 fallback) {
    const auto stored = storedInteger(defaults_, name);
    if (!stored) {
        return fallback;
    }
    const qint64 chosen = nearestChoice(choices, *stored);
    if (chosen != *stored) {
        defaults_.setInteger(key(name), chosen);
    }
    return chosen;
}

void DailyGoalSettings::load() {
    isOnboarded_.set(defaults_.boolForKey(key(keys::onboarded)));
    setupDay_.set(defaults_.stringForKey(key(keys::setupDay)));
    goalMinutes_.set(loadChoice(keys::goalMinutes, goalChoices(), kDefaultGoalMinutes));
    productiveApps_.set(defaults_.stringArrayForKey(key(keys::productiveApps)).value_or(QStringList()));
    productiveSites_.set(defaults_.stringArrayForKey(key(keys::productiveSites)).value_or(QStringList()));
    addedApps_.set(defaults_.stringArrayForKey(key(keys::addedApps)).value_or(QStringList()));
    addedSites_.set(defaults_.stringArrayForKey(key(keys::addedSites)).value_or(QStringList()));
    bedtimeHour_.set(storedInteger(defaults_, keys::bedtimeHour).value_or(kDefaultBedtimeHour));
    workStartHour_.set(storedInteger(defaults_, keys::workStartHour).value_or(kDefaultWorkStartHour));
    workEndHour_.set(storedInteger(defaults_, keys::workEndHour).value_or(kDefaultWorkEndHour));
    const auto days = storedInteger(defaults_, keys::workDays);
    workDays_.set(days ? DayFlags(static_cast<uint8_t>(*days & 0xFF)) : DayFlags::weekdays);
    workEnabled_.set(storedBoolean(defaults_, keys::workEnabled).value_or(true));
    warningMinutes_.set(loadChoice(keys::warningMinutes, warningChoices(), kDefaultWarningMinutes));
    morningReport_.set(storedBoolean(defaults_, keys::morningReport).value_or(true));
    showInMenuBar_.set(storedBoolean(defaults_, keys::showInMenuBar).value_or(true));
}

void DailyGoalSettings::setIsOnboarded(bool value) {
    isOnboarded_.set(value);
    defaults_.setBool(key(keys::onboarded), value);
}

void DailyGoalSettings::setSetupDay(std::optional<QString> value) {
    setupDay_.set(value);
    if (value) {
        defaults_.setString(key(keys::setupDay), *value);
    } else {
        defaults_.remove(key(keys::setupDay));
    }
}

void DailyGoalSettings::setGoalMinutes(qint64 value) {
    goalMinutes_.set(value);
    defaults_.setInteger(key(keys::goalMinutes), value);
}

void DailyGoalSettings::setProductiveApps(QStringList value) {
    productiveApps_.set(value);
    defaults_.setStringArray(key(keys::productiveApps), value);
}

void DailyGoalSettings::setProductiveSites(QStringList value) {
    productiveSites_.set(value);
    defaults_.setStringArray(key(keys::productiveSites), value);
}

void DailyGoalSettings::setAddedApps(QStringList value) {
    addedApps_.set(value);
    defaults_.setStringArray(key(keys::addedApps), value);
}

void DailyGoalSettings::setAddedSites(QStringList value) {
    addedSites_.set(value);
    defaults_.setStringArray(key(keys::addedSites), value);
}

void DailyGoalSettings::setBedtimeHour(qint64 value) {
    bedtimeHour_.set(value);
    defaults_.setInteger(key(keys::bedtimeHour), value);
}

void DailyGoalSettings::setWorkStartHour(qint64 value) {
    workStartHour_.set(value);
    defaults_.setInteger(key(keys::workStartHour), value);
}

void DailyGoalSettings::setWorkEndHour(qint64 value) {
    workEndHour_.set(value);
    defaults_.setInteger(key(keys::workEndHour), value);
}

void DailyGoalSettings::setWorkDays(DayFlags value) {
    workDays_.set(value);
    defaults_.setInteger(key(keys::workDays), value.rawValue());
}

void DailyGoalSettings::setWorkEnabled(bool value) {
    workEnabled_.set(value);
    defaults_.setBool(key(keys::workEnabled), value);
}

void DailyGoalSettings::setWarningMinutes(qint64 value) {
    warningMinutes_.set(value);
    defaults_.setInteger(key(keys::warningMinutes), value);
}

void DailyGoalSettings::setMorningReport(bool value) {
    morningReport_.set(value);
    defaults_.setBool(key(keys::morningReport), value);
}

void DailyGoalSettings::setShowInMenuBar(bool value) {
    showInMenuBar_.set(value);
    defaults_.setBool(key(keys::showInMenuBar), value);
}

void DailyGoalSettings::reset() {
    for (const char* name : {keys::onboarded, keys::setupDay, keys::goalMinutes, keys::productiveApps, keys::productiveSites,
                             keys::addedApps, keys::addedSites, keys::bedtimeHour, keys::workStartHour, keys::workEndHour,
                             keys::workDays, keys::workEnabled, keys::warningMinutes, keys::morningReport, keys::showInMenuBar}) {
        defaults_.remove(key(name));
    }
    setIsOnboarded(false);
    setSetupDay(std::nullopt);
    setGoalMinutes(kDefaultGoalMinutes);
    setProductiveApps({});
    setProductiveSites({});
    setAddedApps({});
    setAddedSites({});
    setBedtimeHour(kDefaultBedtimeHour);
    setWorkStartHour(kDefaultWorkStartHour);
    setWorkEndHour(kDefaultWorkEndHour);
    setWorkDays(DayFlags::weekdays);
    setWorkEnabled(true);
    setWarningMinutes(kDefaultWarningMinutes);
    setMorningReport(true);
    setShowInMenuBar(true);
}

void DailyGoalSettings::markOnboarded() {
    if (isOnboarded()) {
        return;
    }
    setIsOnboarded(true);
    setSetupDay(ScreenTimeStore::dayKey(Clock::current().now()));
    Logger::logEvent(QStringLiteral("dailyGoalOnboarded"), QVariantMap{{QStringLiteral("goalMinutes"), goalMinutes()}}, false);
}

void DailyGoalSettings::setProductiveApp(const QString& bundleId, bool included) {
    QStringList apps = productiveApps();
    apps.removeAll(bundleId);
    setProductiveApps(apps);
    if (included) {
        apps.append(bundleId);
        setProductiveApps(apps);
    }
}

void DailyGoalSettings::setProductiveSite(const QString& site, bool included) {
    QStringList sites = productiveSites();
    sites.removeAll(site);
    setProductiveSites(sites);
    if (included) {
        sites.append(site);
        setProductiveSites(sites);
    }
}

DailyGoalHurtWindows DailyGoalSettings::hurtWindows() const {
    auto hour = [](qint64 value) { return static_cast<int>(std::clamp<qint64>(value, 0, 23)); };
    return DailyGoalHurtWindows(hour(workStartHour()), hour(workEndHour()), workDays(), hour(bedtimeHour()), workEnabled());
}

}  // namespace plumloft
