#include "PlumLoft/screentime/screen_time_recorder.h"

#include <QCoreApplication>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <cmath>

#include "PlumLoft/screentime/screen_time_browsers.h"
#include "PlumLoft/screentime/screen_time_item.h"
#include "PlumLoft/screentime/screen_time_store.h"
#include "PlumLoft/screentime/video_site.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/text.h"
#include "platform/foundation/text_logger.h"
#include "platform/input-state/input_state.h"
#include "platform/workspace/workspace.h"

namespace plumloft {
namespace {

ScreenTimeRecorder* g_sharedRecorder = nullptr;

const QString kTitleHostsKey = QStringLiteral("screenTime.titleHosts");
const QString kYouTubeLinksKey = QStringLiteral("screenTime.youTubeLinks");

std::set<QString> textSet(Defaults& defaults, const QString& key) {
    std::set<QString> result;
    for (const QString& text : defaults.stringArrayForKey(key).value_or(QStringList())) {
        result.insert(text);
    }
    return result;
}

// At most `length` user-perceived characters, so that a cut never splits an accented letter or an emoji.
QString prefixOfCharacters(const QString& text, int length) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype position = 0;
    while (count < length) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) {
            return text;
        }
        position = next;
        ++count;
    }
    return text.left(position);
}

// The video site's hosts as site texts (after "www." is dropped).
bool isVideoSiteHost(const QString& host) {
    return host == QLatin1String(kVideoSite.host) || host == QLatin1String(kVideoSite.mobileHost) ||
           host == QLatin1String(kVideoSite.shortLinkHost);
}

}  // namespace

ScreenTimeRecorder::ScreenTimeRecorder(Workspace& workspace, InputState& inputState, std::unique_ptr<VideoChannelLookup> lookup,
                                       Defaults& standardDefaults)
    : workspace_(workspace),
      inputState_(inputState),
      lookup_(std::move(lookup)),
      titleHosts_(textSet(standardDefaults, kTitleHostsKey)),
      youTubeLinks_(textSet(standardDefaults, kYouTubeLinksKey)),
      lastCounts_(inputState.inputCounts()) {
    const QString day = ScreenTimeStore::dayKey(Clock::current().now());
    today_ = ScreenTimeStore::readDayLog(day).value_or(ScreenTimeDayLog::empty(day));
}

ScreenTimeRecorder::~ScreenTimeRecorder() {
    liveness_.invalidate();
    QObject::disconnect(quitConnection_);
    if (g_sharedRecorder == this) {
        g_sharedRecorder = nullptr;
    }
}

ScreenTimeRecorder& ScreenTimeRecorder::shared() {
    return *g_sharedRecorder;
}
bool ScreenTimeRecorder::hasShared() {
    return g_sharedRecorder != nullptr;
}
void ScreenTimeRecorder::setShared(ScreenTimeRecorder* recorder) {
    g_sharedRecorder = recorder;
}

void ScreenTimeRecorder::start() {
    if (timer_.isActive()) {
        return;
    }
    log(LogCategory::APP,
        QStringLiteral("Screen time recording started (day %1, %2 runs)").arg(today_.day).arg(today_.runs.size()));
    // Each firing queues the sample behind the work already waiting on the main thread.
    timer_ = RunLoop::main().scheduleRepeating(
        kSampleInterval, liveness_.guard([this] { RunLoop::main().post(liveness_.guard([this] { tick(); })); }));
    if (QCoreApplication* application = QCoreApplication::instance()) {
        quitConnection_ = QObject::connect(application, &QCoreApplication::aboutToQuit, [this] { saveOnTerminate(); });
    }
}

void ScreenTimeRecorder::tick() {
    const Date now = Clock::current().now();
    const double elapsed = lastTick_ ? now - *lastTick_ : kSampleInterval;
    lastTick_ = now;

    rollDayIfNeeded(now);

    const std::optional<InputCounts> counts = inputState_.inputCounts();
    const InputCounts increase = counts && lastCounts_ ? counts->increaseSince(*lastCounts_) : InputCounts{};
    lastCounts_ = counts;

    const std::optional<FrontItem> item = currentItem(now);
    // A sample without an item still enters the window, breaking every item's run of input.
    if (recentInput_.size() >= kRecentInputSamples) {
        recentInput_.pop_front();
    }
    recentInput_.push_back({item ? std::optional<QString>(item->key) : std::nullopt, increase});
    if (!item) {
        return;
    }

    const qint64 seconds = elapsed <= 0 ? 0 : std::llround(std::min(elapsed, kLongestCredit));
    const qint64 end = secondsSinceStartOfDay(now);
    const qint64 start = std::max<qint64>(0, end - seconds);

    std::optional<QString> title;
    if (item->isSite && lastURL_ && lastURL_->host == item->text) {
        title = lastURL_->title;
    }
    int inputClassOfSample = input_class::notMeasured;
    if (item->idleSeconds > kIdleLimit) {
        inputClassOfSample = input_class::passive;
    } else if (counts) {
        inputClassOfSample = inputClass(item->key);
    }
    today_.appendRun(item->key, start, end, inputClassOfSample, title);

    if (now - lastSave_ >= kSaveInterval) {
        ScreenTimeStore::writeDayLog(today_);
        lastSave_ = Clock::current().now();
    }
    if (onChange) {
        onChange();
    }
}

std::optional<ScreenTimeRecorder::FrontItem> ScreenTimeRecorder::currentItem(Date now) {
    // Unknown lock and display states count as unlocked and awake.
    if (inputState_.isScreenLocked().value_or(false) || inputState_.isDisplayAsleep().value_or(false)) {
        return std::nullopt;
    }
    const std::optional<RunningApplication> front = workspace_.frontmostApplication();
    if (!front || front->bundleIdentifier.isEmpty()) {
        return focusedSiteItem(now);
    }
    const QString& bundleId = front->bundleIdentifier;
    if (isScreenTimeIgnored(bundleId)) {
        return std::nullopt;
    }
    const double idle = inputState_.secondsSinceLastInput().value_or(0);
    if (idle > kIdleLimit && !holdsDisplaySleepAssertion(bundleId)) {
        return std::nullopt;
    }
    if (isScreenTimeBrowser(bundleId) && lastURL_ && lastURL_->browser == bundleId && now - lastURL_->at <= kTabReportFreshness &&
        lastURL_->host) {
        return FrontItem{QLatin1String(kSiteKeyPrefix) + *lastURL_->host, true, *lastURL_->host, idle};
    }
    return FrontItem{QLatin1String(kAppKeyPrefix) + bundleId, false, bundleId, idle};
}

std::optional<ScreenTimeRecorder::FrontItem> ScreenTimeRecorder::focusedSiteItem(Date now) {
    // Only where the desktop cannot say; where it can and names nothing, nothing is in front.
    if (workspace_.capabilities().frontApplication || !focusedBrowserTab) {
        return std::nullopt;
    }
    const std::optional<FrontTabReport> tab = focusedBrowserTab();
    if (!tab) {
        return std::nullopt;
    }
    // Kept as every tab read is, so that the site rules and titles apply alike.
    noteBrowserTab(*tab);
    if (!lastURL_ || !lastURL_->host || now - lastURL_->at > kTabReportFreshness) {
        return std::nullopt;
    }
    const double idle = inputState_.secondsSinceLastInput().value_or(0);
    if (idle > kIdleLimit) {
        return std::nullopt;
    }
    return FrontItem{QLatin1String(kSiteKeyPrefix) + *lastURL_->host, true, *lastURL_->host, idle};
}

bool ScreenTimeRecorder::holdsDisplaySleepAssertion(const QString& bundleId) {
    for (qint64 pid : inputState_.displaySleepAssertionHolders()) {
        const std::optional<RunningApplication> holder = workspace_.runningApplication(pid);
        if (!holder || holder->bundleIdentifier.isEmpty()) {
            continue;
        }
        const QString& id = holder->bundleIdentifier;
        if (id == bundleId || id.startsWith(bundleId + QLatin1Char('.')) ||
            (bundleId == QLatin1String("com.apple.Safari") && id.startsWith(QLatin1String("com.apple.WebKit")))) {
            return true;
        }
    }
    return false;
}

int ScreenTimeRecorder::inputClass(const QString& key) const {
    // Only intervals with the item in front at both ends count: the entry and the one before it carry the key.
    InputCounts sum;
    for (size_t i = recentInput_.size(); i-- > 1;) {
        if (recentInput_[i].key != key || recentInput_[i - 1].key != key) {
            break;
        }
        sum += recentInput_[i].counts;
    }
    if (sum.keys >= kTypingKeyPresses) {
        return input_class::typing;
    }
    if (sum.keys > 0 || sum.modifiers > 0 || sum.clicks > 0 || sum.scrolls > 0) {
        return input_class::active;
    }
    if (sum.moves > 0) {
        return input_class::pointer;
    }
    return input_class::still;
}

void ScreenTimeRecorder::rollDayIfNeeded(Date now) {
    const QString day = ScreenTimeStore::dayKey(now);
    if (day == today_.day) {
        return;
    }
    ScreenTimeStore::writeDayLog(today_);
    lastSave_ = Clock::current().now();
    const QString ended = today_.day;
    today_ = ScreenTimeStore::readDayLog(day).value_or(ScreenTimeDayLog::empty(day));
    log(LogCategory::APP, QStringLiteral("Screen time: %1 ended").arg(ended));
    if (onDayEnded) {
        onDayEnded(ended);
    }
    if (onChange) {
        onChange();
    }
}

void ScreenTimeRecorder::saveOnTerminate() {
    ScreenTimeStore::writeDayLog(today_);
    lastSave_ = Clock::current().now();
}

void ScreenTimeRecorder::reloadToday() {
    const QString day = ScreenTimeStore::dayKey(Clock::current().now());
    today_ = ScreenTimeStore::readDayLog(day).value_or(ScreenTimeDayLog::empty(day));
    if (onChange) {
        onChange();
    }
}

void ScreenTimeRecorder::noteBrowserTab(const QString& address, const std::optional<QString>& title,
                                        const std::optional<QString>& browser, std::optional<Date> at) {
    std::optional<QString> host = siteHost(address);
    if (!youTubeLinks_.empty() && host && isVideoSiteHost(*host)) {
        const VideoSiteTarget target = youTubeTarget(address, youTubeLinks_);
        if (const auto* key = std::get_if<QString>(&target)) {
            host = *key;
        } else if (const auto* video = std::get_if<VideoId>(&target)) {
            const std::optional<QString> channel = lookup_ ? lookup_->channel(video->id) : std::nullopt;
            if (channel) {
                if (youTubeLinks_.count(*channel)) {
                    host = *channel;
                }
            } else if (lookup_) {
                lookup_->lookUp(video->id);
            }
        }
    }
    std::optional<QString> keptTitle;
    if (title && host && titleHosts_.count(*host)) {
        keptTitle = prefixOfCharacters(text::trimmed(*title), kTitleLength);
    }
    lastURL_ = LastURL{host, keptTitle, browser, at.value_or(Clock::current().now())};
}

std::optional<QString> ScreenTimeRecorder::siteHost(const QString& address) {
    const QUrl url(address);
    if (!url.isValid()) {
        return std::nullopt;
    }
    const QString scheme = text::lowercased(url.scheme());
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        return std::nullopt;
    }
    QString host = text::lowercased(url.host());
    if (host.isEmpty()) {
        return std::nullopt;
    }
    if (host.startsWith(QLatin1String("www."))) {
        host = host.mid(4);
    }
    if (host == QLatin1String("localhost") || host == QLatin1String("127.0.0.1")) {
        return std::nullopt;
    }
    return host;
}

qint64 ScreenTimeRecorder::secondsSinceStartOfDay(Date date) {
    return static_cast<qint64>(std::trunc(date - Calendar::current().startOfDay(date)));
}

}  // namespace plumloft
