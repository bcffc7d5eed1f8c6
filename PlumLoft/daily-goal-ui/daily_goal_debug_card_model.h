#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/foundation/liveness.h"
#include "platform/foundation/published.h"

namespace plumloft {

class DailyGoalModel;
class DailyGoalSettings;
class ScreenTimeRecorder;
struct ScreenTimeDayLog;

// The developer card at the bottom of the daily-goal settings (shown only with the per-user switch
// "dailyGoal.debug"): seeds fourteen days of made-up use, wipes the history, sends each goal notification at once,
// forgets today's notification stamps and starts the set-up over, then says what it did. A notification is
// reported sent only once the notification centre took it. Main thread only.
class DailyGoalDebugCardModel final : public ObservableObject {
public:
    enum class Action {
        seedHistory,
        clearHistory,
        sendWarning,
        sendOverGoal,
        sendMorningReport,
        forgetNotifications,
        startSetupOver,
    };
    static constexpr std::array kActions = {Action::seedHistory,   Action::clearHistory,      Action::sendWarning,
                                            Action::sendOverGoal,  Action::sendMorningReport, Action::forgetNotifications,
                                            Action::startSetupOver};
    static constexpr char kTitle[] = "Debug";

    DailyGoalDebugCardModel(DailyGoalModel& model, DailyGoalSettings& settings, ScreenTimeRecorder& recorder);
    ~DailyGoalDebugCardModel() override;

    // The button's text: "Seed 14 days of history" ... "Start setup over".
    static QString title(Action action);

    // What the last action did; empty before the first.
    const QString& status() const { return *status_; }
    void perform(Action action);

private:
    void send(const QString& body, const QString& identifier, const QString& what);

    DailyGoalModel& model_;
    DailyGoalSettings& settings_;
    ScreenTimeRecorder& recorder_;
    Published<QString> status_{this};
    LivenessToken liveness_;
};

// Writes made-up day logs for the fourteen days before today (today's log is left alone), moves the set-up day
// fifteen days back (setting the goal up first when it is not) and rebuilds the ledger.
void seedDailyGoalHistory(DailyGoalModel& model, DailyGoalSettings& settings);

// One made-up day `daysAgo` (1 to 14) days back: work blocks with interruptions on weekdays, leisure on weekends,
// an evening and now and then a late night, minute by minute. The same offset and weekend flag always give the
// same log.
ScreenTimeDayLog makeSeededDayLog(const QString& day, int daysAgo, bool weekend);

// The generator of the seeding: a 64-bit linear congruential state started from the day offset; each draw gives
// the state's top 31 bits.
class SeededGenerator {
public:
    explicit SeededGenerator(int daysAgo) : state_(7919u * static_cast<uint64_t>(daysAgo) + 17u) {}
    uint32_t draw() {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state_ >> 33);
    }
    // A fresh draw modulo `n`.
    int next(int n) { return static_cast<int>(draw() % static_cast<uint32_t>(n)); }

private:
    uint64_t state_;
};

// How a seeded minute of the item was used (input classes of the recorder), drawing once.
int seededInputClass(const QString& key, SeededGenerator& generator);

}  // namespace plumloft
