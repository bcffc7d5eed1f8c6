#include "PlumLoft/kivo-setup-ui/kivo_setup_wizard_model.h"

#include <algorithm>

#include "PlumLoft/model/site_input.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/uuid.h"

namespace plumloft {

namespace {

using Step = KivoSetupWizardModel::Step;
using ScheduleChoice = KivoSetupWizardModel::ScheduleChoice;

ScheduleInterval makeInterval(int startMinute, int endMinute, DayFlags days, const QString& label) {
    ScheduleInterval interval;
    interval.id = uuidString(makeUuid());
    interval.startMinute = static_cast<uint16_t>(startMinute);
    interval.endMinute = static_cast<uint16_t>(endMinute);
    interval.days = days;
    interval.label = label;
    return interval;
}

// Adds the field's site to the list unless it is not a site or already listed; the field empties only when added.
void addSite(QString& field, std::vector<QString>& list) {
    const std::optional<QString> site = normalizeSiteInput(field);
    if (!site || std::find(list.begin(), list.end(), *site) != list.end()) {
        return;
    }
    list.push_back(*site);
    field.clear();
}

int dayCount(DayFlags days) {
    int count = 0;
    for (int index = 0; index < 7; ++index) {
        count += days.containsIndex(index) ? 1 : 0;
    }
    return count;
}

}  // namespace

QString stepName(Step step) {
    switch (step) {
    case Step::location:
        return QStringLiteral("location");
    case Step::adjacentFloors:
        return QStringLiteral("adjacentFloors");
    case Step::calibrate:
        return QStringLiteral("calibrate");
    case Step::walkthrough:
        return QStringLiteral("walkthrough");
    case Step::measure:
        return QStringLiteral("measure");
    case Step::apps:
        return QStringLiteral("apps");
    case Step::difficulty:
        return QStringLiteral("difficulty");
    case Step::schedule:
        return QStringLiteral("schedule");
    case Step::completion:
        return QStringLiteral("completion");
    }
    return {};
}

QString scheduleChoiceName(std::optional<ScheduleChoice> choice) {
    if (!choice) {
        return QStringLiteral("none");
    }
    switch (*choice) {
    case ScheduleChoice::recommended:
        return QStringLiteral("recommended");
    case ScheduleChoice::allTheTime:
        return QStringLiteral("allTheTime");
    case ScheduleChoice::specificTimes:
        return QStringLiteral("specificTimes");
    }
    return {};
}

KivoSetupWizardModel::KivoSetupWizardModel(KivoSetupEngine& engine, QString kivoId, std::function<void(Kivo)> onFinished,
                                           std::function<void()> onCancel)
    : engine_(engine),
      kivoId_(std::move(kivoId)),
      onFinished_(std::move(onFinished)),
      onCancel_(std::move(onCancel)),
      // Fixed for the wizard's life: a calibration finishing meanwhile keeps its step in place.
      calibrate_(!engine.isComputerCalibrated()),
      calibrationVersion_(engine.calibrationVersion()) {}

KivoSetupWizardModel::~KivoSetupWizardModel() {
    liveness_.invalidate();
    if (measurement_) {
        engine_.cancelSpotMeasurement(*measurement_);
    }
}

std::vector<Step> KivoSetupWizardModel::stepSequence() const {
    std::vector<Step> steps = isScrollChair() ? std::vector<Step>{Step::location, Step::walkthrough, Step::measure,
                                                                  Step::apps,     Step::difficulty,  Step::schedule}
                                              : std::vector<Step>{Step::location, Step::adjacentFloors, Step::walkthrough,
                                                                  Step::measure,  Step::apps,           Step::schedule};
    if (calibrate_) {
        steps.insert(std::find(steps.begin(), steps.end(), Step::walkthrough), Step::calibrate);
    }
    return steps;
}

void KivoSetupWizardModel::advance() {
    const auto steps = stepSequence();
    const auto current = std::find(steps.begin(), steps.end(), step_);
    if (current == steps.end()) {
        return;
    }
    changed();
    step_ = std::next(current) == steps.end() ? Step::completion : *std::next(current);
}

void KivoSetupWizardModel::goBack() {
    const auto steps = stepSequence();
    const auto current = std::find(steps.begin(), steps.end(), step_);
    if (current == steps.end() || current == steps.begin()) {
        return;
    }
    changed();
    step_ = *std::prev(current);
}

void KivoSetupWizardModel::cancel() {
    Logger::logEvent(QStringLiteral("kivoSetupCancelled"), {{QStringLiteral("step"), stepName(step_)}});
    // A measurement left running would go on collecting for a wizard that is gone.
    if (const auto token = std::exchange(measurement_, std::nullopt)) {
        engine_.cancelSpotMeasurement(*token);
        ++measureSession_;
        countdown_ = 0;
    }
    if (onCancel_) {
        onCancel_();
    }
}

std::pair<int, int> KivoSetupWizardModel::progress() const {
    const auto steps = stepSequence();
    const int total = static_cast<int>(steps.size());
    const auto current = std::find(steps.begin(), steps.end(), step_);
    if (current == steps.end()) {
        return {total, total};
    }
    return {std::min(static_cast<int>(current - steps.begin()) + 1, total), total};
}

QString KivoSetupWizardModel::kivoName() const {
    if (!location_) {
        return QStringLiteral("My Kivo");
    }
    if (*location_ == KivoSetupLocation::custom) {
        const QString trimmed = customName_.trimmed();
        return trimmed.isEmpty() ? QStringLiteral("My Kivo") : trimmed;
    }
    return displayName(*location_);
}

QString KivoSetupWizardModel::kivoMode() const {
    return rawValue(isScrollChair() ? KivoMacMode::outside : KivoMacMode::inside);
}

void KivoSetupWizardModel::calibrationVersionChanged(int version) {
    if (version == calibrationVersion_) {
        return;
    }
    calibrationVersion_ = version;
    resetMeasurement();
}

void KivoSetupWizardModel::chooseLocation(KivoSetupLocation location) {
    changed();
    location_ = location;
}

void KivoSetupWizardModel::setCustomName(const QString& name) {
    changed();
    customName_ = name;
}

void KivoSetupWizardModel::openMoreOptions() {
    changed();
    showMoreOptions_ = true;
}

bool KivoSetupWizardModel::locationCanContinue() const {
    if (!location_) {
        return false;
    }
    return *location_ != KivoSetupLocation::custom || !customName_.trimmed().isEmpty();
}

const std::vector<QString>& KivoSetupWizardModel::floorChoices() {
    static const std::vector<QString> choices{QStringLiteral("Just this floor"), QStringLiteral("Floor above"),
                                              QStringLiteral("Floor below")};
    return choices;
}

void KivoSetupWizardModel::chooseFloors(const QString& choice) {
    changed();
    adjacentFloorsChoice_ = choice;
}

std::vector<KivoSetupWizardModel::WalkthroughPage> KivoSetupWizardModel::walkthroughPages() const {
    const bool otherFloors = adjacentFloorsChoice_ && *adjacentFloorsChoice_ != floorChoices().front();
    return {
        {QStringLiteral("Kivo works through walls"), QStringLiteral("kivo_through_walls"),
         otherFloors
             ? QStringLiteral("Its range passes through floors too, so place it away from rooms above or below where you "
                              "don't want blocking.")
             : QStringLiteral("Its range passes through walls and furniture, so place it near the middle of your space.")},
        {QStringLiteral("When placing kivo, leave 3+ inches of space around its sides and top."), QStringLiteral("kivo_shell"),
         QStringLiteral("Keep it plugged in and out in the open, not inside a drawer or behind metal.")},
        {QStringLiteral("Kivo creates a range"), QString(),
         QStringLiteral("Inside the range is one zone, outside is another. The next step measures where you are now.")},
    };
}

void KivoSetupWizardModel::nextWalkthroughPage() {
    if (walkthroughPage_ + 1 >= static_cast<int>(walkthroughPages().size())) {
        advance();
        return;
    }
    changed();
    ++walkthroughPage_;
}

double KivoSetupWizardModel::radiusFor(double distanceMeters) {
    return std::clamp(distanceMeters * 1.3, 0.5, 30.0);
}

void KivoSetupWizardModel::startMeasuring() {
    changed();
    measureFailed_ = false;
    countdown_ = kMeasureSeconds;
    const int session = ++measureSession_;
    measurement_ = engine_.startSpotMeasurement(kivoId_);
    RunLoop::main().postAfter(1, [this, alive = liveness_.watch(), session] {
        if (alive.alive()) {
            tick(session);
        }
    });
}

void KivoSetupWizardModel::tick(int session) {
    if (session != measureSession_) {
        return;
    }
    changed();
    --countdown_;
    if (countdown_ > 0) {
        RunLoop::main().postAfter(1, [this, alive = liveness_.watch(), session] {
            if (alive.alive()) {
                tick(session);
            }
        });
        return;
    }
    const auto token = std::exchange(measurement_, std::nullopt);
    endMeasurement(token ? engine_.finishSpotMeasurement(*token) : std::nullopt);
}

void KivoSetupWizardModel::endMeasurement(std::optional<double> distance) {
    changed();
    countdown_ = 0;
    if (distance) {
        radiusMeters_ = radiusFor(*distance);
    } else {
        measureFailed_ = true;
    }
}

void KivoSetupWizardModel::measureAgain() {
    changed();
    radiusMeters_.reset();
    startMeasuring();
}

void KivoSetupWizardModel::resetMeasurement() {
    changed();
    radiusMeters_.reset();
    measureFailed_ = false;
}

Kivo KivoSetupWizardModel::measurePreviewKivo() const {
    Kivo kivo;
    kivo.id = kivoId_;
    kivo.name = kivoName();
    kivo.modeRaw = kivoMode();
    const std::optional<double> live = engine_.spotMeasurementDistance();
    kivo.radiusMeters = live ? radiusFor(*live) : kPreviewRadius;
    return kivo;
}

void KivoSetupWizardModel::setAllowList(bool allowList) {
    changed();
    isAllowList_ = allowList;
}

void KivoSetupWizardModel::setNewBlockedSite(const QString& text) {
    changed();
    newBlockedSite_ = text;
}

void KivoSetupWizardModel::setNewAllowedSite(const QString& text) {
    changed();
    newAllowedSite_ = text;
}

void KivoSetupWizardModel::addBlockedSite() {
    changed();
    addSite(newBlockedSite_, blockedSites_);
}

void KivoSetupWizardModel::addAllowedSite() {
    changed();
    addSite(newAllowedSite_, allowedSites_);
}

void KivoSetupWizardModel::addSuggestedSite(const QString& host) {
    changed();
    allowedSites_.push_back(host);
}

void KivoSetupWizardModel::removeBlockedSite(const QString& site) {
    changed();
    std::erase(blockedSites_, site);
}

void KivoSetupWizardModel::removeAllowedSite(const QString& site) {
    changed();
    std::erase(allowedSites_, site);
}

void KivoSetupWizardModel::addApp(const std::optional<BlockedAppInfo>& app) {
    std::vector<BlockedAppInfo>& list = isAllowList_ ? whitelisted_ : apps_;
    if (!app ||
        std::any_of(list.begin(), list.end(), [&](const BlockedAppInfo& entry) { return entry.appBundle == app->appBundle; })) {
        return;
    }
    changed();
    list.push_back(*app);
}

std::function<void(std::optional<BlockedAppInfo>)> KivoSetupWizardModel::appChosenHandler() {
    return liveness_.guard([this](const std::optional<BlockedAppInfo>& app) { addApp(app); });
}

void KivoSetupWizardModel::setWhitelisted(std::vector<BlockedAppInfo> apps) {
    changed();
    whitelisted_ = std::move(apps);
}

void KivoSetupWizardModel::removeApp(const QString& bundleId) {
    changed();
    std::erase_if(isAllowList_ ? whitelisted_ : apps_, [&](const BlockedAppInfo& entry) { return entry.appBundle == bundleId; });
}

const std::vector<QString>& KivoSetupWizardModel::allowedSiteSuggestions() {
    static const std::vector<QString> hosts{QStringLiteral("docs.google.com"), QStringLiteral("mail.google.com"),
                                            QStringLiteral("calendar.google.com"), QStringLiteral("wikipedia.org")};
    return hosts;
}

std::vector<QString> KivoSetupWizardModel::visibleSuggestions() const {
    std::vector<QString> visible;
    for (const QString& host : allowedSiteSuggestions()) {
        if (std::find(allowedSites_.begin(), allowedSites_.end(), host) == allowedSites_.end()) {
            visible.push_back(host);
        }
    }
    return visible;
}

bool KivoSetupWizardModel::showsBrowserHint() const {
    return !allowedSites_.empty() || normalizeSiteInput(newAllowedSite_).has_value();
}

bool KivoSetupWizardModel::appsStepCanContinue() const {
    return isAllowList_ || !apps_.empty() || !blockedSites_.empty() || normalizeSiteInput(newBlockedSite_).has_value();
}

void KivoSetupWizardModel::continueFromApps() {
    if (isAllowList_) {
        addAllowedSite();
    } else {
        addBlockedSite();
    }
    advance();
}

void KivoSetupWizardModel::setAwayScope(KivoMacAwayScope scope) {
    changed();
    awayScope_ = scope;
}

void KivoSetupWizardModel::chooseRecommendedSchedule() {
    const std::optional<RecommendedSchedule> recommended = recommendedSchedule(location_);
    if (!recommended) {
        return;
    }
    changed();
    scheduleChoice_ = ScheduleChoice::recommended;
    scheduleIntervals_ = {
        makeInterval(recommended->startMinute, recommended->endMinute, recommended->days, recommended->timeText)};
}

void KivoSetupWizardModel::chooseAllTheTime() {
    changed();
    scheduleChoice_ = ScheduleChoice::allTheTime;
    scheduleIntervals_ = {ScheduleInterval::allDay(QStringLiteral("All the time"))};
}

void KivoSetupWizardModel::chooseSpecificTimes() {
    changed();
    scheduleChoice_ = ScheduleChoice::specificTimes;
    rebuildCustomInterval();
}

void KivoSetupWizardModel::rebuildCustomInterval() {
    scheduleIntervals_ = {makeInterval(customStartMinute_, customEndMinute_, selectedDays_, QStringLiteral("Custom"))};
}

void KivoSetupWizardModel::setCustomStartMinute(int minute) {
    changed();
    customStartMinute_ = minute;
    if (scheduleChoice_ == ScheduleChoice::specificTimes) {
        rebuildCustomInterval();
    }
}

void KivoSetupWizardModel::setCustomEndMinute(int minute) {
    changed();
    customEndMinute_ = minute;
    if (scheduleChoice_ == ScheduleChoice::specificTimes) {
        rebuildCustomInterval();
    }
}

void KivoSetupWizardModel::setSelectedDays(DayFlags days) {
    changed();
    if (days.isEmpty()) {
        return;
    }
    selectedDays_ = days;
    if (scheduleChoice_ == ScheduleChoice::specificTimes) {
        rebuildCustomInterval();
    }
}

QString KivoSetupWizardModel::selectedDaysCaption() const {
    const int count = dayCount(selectedDays_);
    return QStringLiteral("%1 day%2 active").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

QString KivoSetupWizardModel::completionSummary() const {
    return isScrollChair() ? QStringLiteral("Apps will be blocked when you're outside your scroll zone")
                           : QStringLiteral("Apps will be blocked when you're inside kivo");
}

Kivo KivoSetupWizardModel::finishedKivo() const {
    Kivo kivo;
    kivo.id = kivoId_;
    kivo.name = kivoName();
    kivo.modeRaw = kivoMode();
    kivo.radiusMeters = radiusMeters_.value_or(kDefaultRadius);
    if (isScrollChair()) {
        kivo.awayScopeRaw = rawValue(awayScope_);
    }
    kivo.apps = apps_;
    kivo.sites = blockedSites_;
    kivo.loftPhoneMode = isAllowList_;
    kivo.whitelistedAppsRaw = whitelisted_;
    kivo.allowedSitesLocal = allowedSites_;
    if (location_) {
        kivo.locationTypeRaw = rawValue(*location_);
    }
    kivo.blockIntervalsRaw = scheduleIntervals_;
    return kivo;
}

void KivoSetupWizardModel::finishSetup() {
    const Kivo kivo = finishedKivo();
    Logger::logEvent(QStringLiteral("kivoSetupCompleted"),
                     {{QStringLiteral("platform"), QStringLiteral("macos")},
                      {QStringLiteral("locationType"), kivo.locationTypeRaw.value_or(QString())},
                      {QStringLiteral("mode"), kivo.modeRaw},
                      {QStringLiteral("awayScope"), kivo.awayScopeRaw.value_or(QString())},
                      {QStringLiteral("allowList"), isAllowList_},
                      {QStringLiteral("appCount"), static_cast<qint64>(apps_.size())},
                      {QStringLiteral("schedulePreset"), scheduleChoiceName(scheduleChoice_)},
                      {QStringLiteral("radiusMeters"), kivo.radiusMeters}});
    if (onFinished_) {
        onFinished_(kivo);
    }
}

}  // namespace plumloft
