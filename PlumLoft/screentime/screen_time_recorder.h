#pragma once

#include <QMetaObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "PlumLoft/browser/front_tab_sink.h"
#include "PlumLoft/screentime/screen_time_day_log.h"
#include "PlumLoft/screentime/video_channel_lookup.h"
#include "platform/foundation/date.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/run_loop.h"
#include "platform/input-state/input_counts.h"

namespace plumloft {

class Defaults;
class InputState;
class Workspace;

// Measures where the user's attention is. Every 5 s it looks at the application in front (and, for a browser with
// a fresh report of its front tab, at the tab's site), decides whether the user is there, classifies the recent
// input and credits the seconds since the previous sample to today's day log. The log in memory is the truth; it
// is written at most once a minute, at every change of day and at quitting. It blocks nothing and shows nothing.
// Main thread only.
class ScreenTimeRecorder final : public FrontTabSink {
public:
    static constexpr double kSampleInterval = 5.0;
    // Elapsed time above this is not credited: the machine slept or the program stalled.
    static constexpr double kLongestCredit = 10.0;
    // Idle beyond this counts only while the front application keeps the display awake.
    static constexpr double kIdleLimit = 120.0;
    static constexpr double kSaveInterval = 60.0;
    // A tab report older than this no longer says what is in front.
    static constexpr double kTabReportFreshness = 6.0;
    static constexpr int kTitleLength = 120;
    static constexpr size_t kRecentInputSamples = 7;
    static constexpr qint64 kTypingKeyPresses = 5;

    // `lookup` may be null (no video-channel lookups). `standardDefaults` holds "screenTime.titleHosts" and
    // "screenTime.youTubeLinks", read once here.
    ScreenTimeRecorder(Workspace& workspace, InputState& inputState, std::unique_ptr<VideoChannelLookup> lookup,
                       Defaults& standardDefaults);
    ~ScreenTimeRecorder() override;
    ScreenTimeRecorder(const ScreenTimeRecorder&) = delete;
    ScreenTimeRecorder& operator=(const ScreenTimeRecorder&) = delete;

    // The one recorder of the process, installed by start-up.
    static ScreenTimeRecorder& shared();
    static bool hasShared();
    static void setShared(ScreenTimeRecorder* recorder);

    // Where the desktop cannot tell the application in front: the front tab of the browser whose window has the
    // focus, as that browser's extension reports it; none when no browser says its window has the focus. Site time
    // is then still recorded; application time cannot be.
    std::function<std::optional<FrontTabReport>()> focusedBrowserTab;
    // Called after every sample that found an item, after a change of day and after reloadToday.
    std::function<void()> onChange;
    // Called with the day key of the day that just ended.
    std::function<void(const QString& day)> onDayEnded;

    const ScreenTimeDayLog& today() const { return today_; }
    bool isStarted() const { return timer_.isActive(); }
    // Starts sampling; a second call does nothing.
    void start();
    // A read of a supported browser's front tab.
    void noteBrowserTab(const QString& address, const std::optional<QString>& title, const std::optional<QString>& browser,
                        std::optional<Date> at = std::nullopt);
    // The browser watcher's reads of the front tab; titles are wanted only for the listed title hosts.
    bool wantsTitles() const override { return !titleHosts_.empty(); }
    void noteBrowserTab(const FrontTabReport& report) override {
        noteBrowserTab(report.address, report.title, report.browserBundleId, report.readAt);
    }
    // Site texts whose page titles are recorded; titles are wanted only while this is not empty.
    const std::set<QString>& titleHosts() const { return titleHosts_; }
    // After the stored history was erased: today's stored log or an empty one, then onChange.
    void reloadToday();
    // Writes today's log as it stands; the seconds since the last sample are not credited.
    void saveOnTerminate();

    // The last tab report as kept: the site text (after the video-site rules), the title, the browser, the time.
    struct LastURL {
        std::optional<QString> host;
        std::optional<QString> title;
        std::optional<QString> browser;
        Date at;
    };
    const std::optional<LastURL>& lastURL() const { return lastURL_; }

    // The site text of an address: the lower-case host of an http or https address without one leading "www.";
    // none for other schemes, no host, "localhost" and "127.0.0.1".
    static std::optional<QString> siteHost(const QString& address);
    // The seconds from the start of the instant's day to the instant, truncated.
    static qint64 secondsSinceStartOfDay(Date date);

private:
    struct RecentInput {
        std::optional<QString> key;
        InputCounts counts;
    };
    struct FrontItem {
        QString key;
        bool isSite = false;
        QString text;
        double idleSeconds = 0;
    };

    void tick();
    void rollDayIfNeeded(Date now);
    std::optional<FrontItem> currentItem(Date now);
    std::optional<FrontItem> focusedSiteItem(Date now);
    bool holdsDisplaySleepAssertion(const QString& bundleId);
    int inputClass(const QString& key) const;

    Workspace& workspace_;
    InputState& inputState_;
    std::unique_ptr<VideoChannelLookup> lookup_;
    ScreenTimeDayLog today_;
    TimerHandle timer_;
    std::optional<Date> lastTick_;
    Date lastSave_ = Date::distantPast();
    std::optional<LastURL> lastURL_;
    std::set<QString> titleHosts_;
    std::set<QString> youTubeLinks_;
    std::deque<RecentInput> recentInput_;
    std::optional<InputCounts> lastCounts_;
    QMetaObject::Connection quitConnection_;
    LivenessToken liveness_;
};

}  // namespace plumloft
