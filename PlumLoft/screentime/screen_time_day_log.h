#pragma once

#include <QJsonObject>
#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

namespace plumloft {

// How each recorded second was used, by the input seen around it.
namespace input_class {
inline constexpr int typing = 0;       // five or more key presses in the recent input window
inline constexpr int active = 1;       // fewer key presses, or modifier keys, clicks or scrolling
inline constexpr int pointer = 2;      // pointer movement only
inline constexpr int still = 3;        // no input at all in the window
inline constexpr int passive = 4;      // over two minutes without input while the front app keeps the display awake
inline constexpr int notMeasured = 5;  // no input information: the run keeps no input counters
inline constexpr int measuredCount = 5;
}  // namespace input_class

// Seconds per input class 0 to 4.
using ScreenTimeInput = std::array<qint64, input_class::measuredCount>;

// One continuous stretch of one item, in whole seconds since local midnight of the log's day: from `start` up to
// but not including `end`.
struct ScreenTimeRun {
    // Runs grow by extension to at most this length while input is measured.
    static constexpr qint64 kLongestExtendedRun = 300;
    // Gaps of at most this many seconds are bridged.
    static constexpr qint64 kLargestBridgedGap = 2;

    qint64 start = 0;
    qint64 end = 0;
    // Index into the log's `keys`.
    qint64 key = 0;
    // Absent for runs recorded without input information.
    std::optional<ScreenTimeInput> input;
    // Index into the log's `titles`.
    std::optional<qint64> title;

    // Adds max(0, seconds) to class 0...4, giving the run zeroed input first when it has none.
    void addInput(int inputClass, qint64 seconds);
    // Whether a run [start, end) with `input` may grow to `newEnd` with seconds of `inputClass`: passive seconds
    // only join a wholly passive run and others only a run that is not, and the run stays within 300 s. Seconds
    // without input information (class 5) may always join.
    static bool canExtend(qint64 start, qint64 end, const std::optional<ScreenTimeInput>& input, qint64 newEnd, int inputClass);

    QJsonObject toJson() const;
    // "start", "end" and "key" required; an "input" that is not five whole numbers reads as absent.
    static std::optional<ScreenTimeRun> fromJson(const QJsonObject& object);

    bool operator==(const ScreenTimeRun&) const = default;
};

// One day of recorded screen time. Keys and titles are stored once each and referred to by index, in the order
// of their first use; runs are in time order and never overlap.
struct ScreenTimeDayLog {
    // The day key "yyyy-MM-dd".
    QString day;
    std::vector<QString> keys;
    std::vector<ScreenTimeRun> runs;
    // Absent until the first titled run.
    std::optional<std::vector<QString>> titles;

    static ScreenTimeDayLog empty(const QString& day) { return ScreenTimeDayLog{day, {}, {}, std::nullopt}; }

    // Adds the stretch [start, end) of the item with key text `key`. The part before the last run's end is cut
    // off; nothing happens (no key or title is added) when nothing is left. The stretch extends the last run when
    // that run has the same item and title, ended at most 2 s before and may grow (ScreenTimeRun::canExtend);
    // otherwise it becomes a run of its own.
    void appendRun(const QString& key, qint64 start, qint64 end, int inputClass, const std::optional<QString>& title);

    QJsonObject toJson() const;
    // The longest a local day can last (a day that ends summer time); a run that starts before midnight or ends
    // after this many seconds, or ends before it starts, lies outside its day.
    static constexpr qint64 kLongestDaySeconds = 25 * 3600;

    // Strict about the required fields and their types. Runs outside their day are dropped and counted in
    // `droppedRuns`: the rest of the day still reads.
    static std::optional<ScreenTimeDayLog> fromJson(const QJsonObject& object, QString* error = nullptr,
                                                    qint64* droppedRuns = nullptr);

    bool operator==(const ScreenTimeDayLog&) const = default;
};

}  // namespace plumloft
