#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PlumLoft/kivo-setup-ui/kivo_setup_engine.h"
#include "PlumLoft/kivo-setup-ui/kivo_setup_location.h"
#include "PlumLoft/model/blocked_app_info.h"
#include "PlumLoft/model/kivo.h"
#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"
#include "shared-core/schedule_interval.h"

namespace plumloft {

// The answers and the step routing of the Kivo set-up wizard: where the Kivo stands, nearby floors, placement
// advice, this computer's calibration, a spot measurement of the range, what to block and in which style, where and
// when. It writes nothing to the engine but the measurement, and ends with one finished Kivo record. Main thread.
class KivoSetupWizardModel : public ObservableObject {
public:
    enum class Step { location, adjacentFloors, calibrate, walkthrough, measure, apps, difficulty, schedule, completion };
    enum class ScheduleChoice { recommended, allTheTime, specificTimes };

    struct WalkthroughPage {
        QString title;
        // Empty for a page without a picture.
        QString image;
        QString body;
    };

    // One measurement lasts this many seconds.
    static constexpr int kMeasureSeconds = 15;
    // The picture's radius while no live distance is known yet.
    static constexpr double kPreviewRadius = 3.12;
    // The radius of a Kivo set up without a measurement.
    static constexpr double kDefaultRadius = 2.4;

    KivoSetupWizardModel(KivoSetupEngine& engine, QString kivoId, std::function<void(Kivo)> onFinished,
                         std::function<void()> onCancel);
    // Leaving the wizard ends its measurement without a result.
    ~KivoSetupWizardModel() override;

    const QString& kivoId() const { return kivoId_; }

    // --- Routing ---
    Step step() const { return step_; }
    // The steps of the current answers, without the completion page.
    std::vector<Step> stepSequence() const;
    bool isScrollChair() const { return location_ == KivoSetupLocation::scrollChair; }
    void advance();
    void goBack();
    void cancel();
    bool showsBack() const { return step_ != Step::location && step_ != Step::completion; }
    // The progress bar: position (1-based, capped) of the step in the sequence, out of its length.
    std::pair<int, int> progress() const;
    // "Scroll chair", "Bed", ..., the trimmed custom name, else "My Kivo".
    QString kivoName() const;
    // "outside" for the scroll chair, else "inside".
    QString kivoMode() const;
    // A new calibration of this computer makes a measured range stale.
    void calibrationVersionChanged(int version);

    // --- Location ---
    std::optional<KivoSetupLocation> location() const { return location_; }
    void chooseLocation(KivoSetupLocation location);
    const QString& customName() const { return customName_; }
    void setCustomName(const QString& name);
    bool showsMoreOptions() const { return showMoreOptions_; }
    void openMoreOptions();
    bool locationCanContinue() const;

    // --- Floors and placement ---
    static const std::vector<QString>& floorChoices();
    const std::optional<QString>& adjacentFloorsChoice() const { return adjacentFloorsChoice_; }
    void chooseFloors(const QString& choice);
    int walkthroughPageIndex() const { return walkthroughPage_; }
    std::vector<WalkthroughPage> walkthroughPages() const;
    void nextWalkthroughPage();

    // --- Measurement ---
    int countdown() const { return countdown_; }
    bool isMeasuring() const { return countdown_ > 0; }
    const std::optional<double>& radiusMeters() const { return radiusMeters_; }
    bool measureFailed() const { return measureFailed_; }
    void startMeasuring();
    void measureAgain();
    // The end of a measurement: a range from the distance heard, else the failure.
    void endMeasurement(std::optional<double> distance);
    void resetMeasurement();
    // The range picture while measuring: the Kivo as it would be with the live distance.
    Kivo measurePreviewKivo() const;
    // A distance turned into a range: 1.3 times it, from 0.5 to 30 m.
    static double radiusFor(double distanceMeters);

    // --- Blocking style and lists ---
    bool isAllowList() const { return isAllowList_; }
    void setAllowList(bool allowList);
    const std::vector<BlockedAppInfo>& apps() const { return apps_; }
    const std::vector<BlockedAppInfo>& whitelisted() const { return whitelisted_; }
    // The allowed apps as a whole, as the browser hint writes them.
    void setWhitelisted(std::vector<BlockedAppInfo> apps);
    const std::vector<QString>& blockedSites() const { return blockedSites_; }
    const std::vector<QString>& allowedSites() const { return allowedSites_; }
    const QString& newBlockedSite() const { return newBlockedSite_; }
    const QString& newAllowedSite() const { return newAllowedSite_; }
    void setNewBlockedSite(const QString& text);
    void setNewAllowedSite(const QString& text);
    void addBlockedSite();
    void addAllowedSite();
    void addSuggestedSite(const QString& host);
    void removeBlockedSite(const QString& site);
    void removeAllowedSite(const QString& site);
    // The app list of the current style.
    void addApp(const std::optional<BlockedAppInfo>& app);
    // The application chooser's answer as `addApp` takes it; an answer that comes after the wizard has gone is
    // dropped.
    std::function<void(std::optional<BlockedAppInfo>)> appChosenHandler();
    void removeApp(const QString& bundleId);
    static const std::vector<QString>& allowedSiteSuggestions();
    std::vector<QString> visibleSuggestions() const;
    bool showsBrowserHint() const;
    bool appsStepCanContinue() const;
    // Adds what the visible field still holds, then moves on.
    void continueFromApps();

    // --- Away scope and schedule ---
    KivoMacAwayScope awayScope() const { return awayScope_; }
    void setAwayScope(KivoMacAwayScope scope);
    std::optional<ScheduleChoice> scheduleChoice() const { return scheduleChoice_; }
    const std::vector<ScheduleInterval>& scheduleIntervals() const { return scheduleIntervals_; }
    void chooseRecommendedSchedule();
    void chooseAllTheTime();
    void chooseSpecificTimes();
    int customStartMinute() const { return customStartMinute_; }
    int customEndMinute() const { return customEndMinute_; }
    DayFlags selectedDays() const { return selectedDays_; }
    void setCustomStartMinute(int minute);
    void setCustomEndMinute(int minute);
    // An empty set is refused: a window needs a day.
    void setSelectedDays(DayFlags days);
    // "1 day active", "3 days active".
    QString selectedDaysCaption() const;

    // --- Completion ---
    // The first of the completion page's lines.
    QString completionSummary() const;
    Kivo finishedKivo() const;
    void finishSetup();

private:
    void rebuildCustomInterval();
    void changed() { sendWillChange(); }
    void tick(int session);

    KivoSetupEngine& engine_;
    QString kivoId_;
    std::function<void(Kivo)> onFinished_;
    std::function<void()> onCancel_;
    bool calibrate_;
    int calibrationVersion_;
    Step step_ = Step::location;
    std::optional<KivoSetupLocation> location_;
    QString customName_;
    bool showMoreOptions_ = false;
    std::optional<QString> adjacentFloorsChoice_;
    int walkthroughPage_ = 0;
    int countdown_ = 0;
    int measureSession_ = 0;
    std::optional<KivoSetupEngine::MeasurementToken> measurement_;
    std::optional<double> radiusMeters_;
    bool measureFailed_ = false;
    bool isAllowList_ = false;
    std::vector<BlockedAppInfo> apps_;
    std::vector<BlockedAppInfo> whitelisted_;
    std::vector<QString> blockedSites_;
    std::vector<QString> allowedSites_;
    QString newBlockedSite_;
    QString newAllowedSite_;
    KivoMacAwayScope awayScope_ = KivoMacAwayScope::everywhere;
    std::optional<ScheduleChoice> scheduleChoice_;
    std::vector<ScheduleInterval> scheduleIntervals_;
    int customStartMinute_ = 21 * 60;
    int customEndMinute_ = 9 * 60;
    DayFlags selectedDays_ = DayFlags::everyDay;
    LivenessToken liveness_;
};

// "location", "adjacentFloors", ... as analytics names the steps.
QString stepName(KivoSetupWizardModel::Step step);
QString scheduleChoiceName(std::optional<KivoSetupWizardModel::ScheduleChoice> choice);

}  // namespace plumloft
