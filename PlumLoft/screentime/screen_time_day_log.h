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
    // The clock had gone back when this run began: it opens a new lap of the day (see ScreenTimeDayLog).
    bool clockBack = false;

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
// of their first use.
//
// A run's position is the local clock's: seconds since the day's midnight. That clock can go back within a day
// (this computer moved to a zone further west, or its clock was set back), and the seconds after the step are
// new time at positions that earlier runs already hold. So runs are kept in the order they were recorded, in
// laps: a run marked `clockBack` opens a lap, and within a lap runs are in time order and never overlap, while
// runs of different laps may. The day's time is the plain sum of its runs, and no second is counted twice:
//  - a stretch that begins before the last run's end and ends after it continues the same clock. Its part before
//    that end was booked already (the first sample after a restart reaches back a few seconds), and is cut off;
//  - a stretch that ends at or before the last run's end cannot have been booked: a recorder credits only the
//    seconds just before its own sample, which are after everything booked unless the clock went back. It is kept
//    whole and opens a lap.
// A step back shorter than one sample looks like the first case and loses at most that sample's overlap. The zone's
// own change of clock at the end of summer time does not go back here: positions count the real seconds since
// midnight, so the repeated hour lies after the first one (a day lasts 23 to 25 hours). No day holds more than
// kLongestDaySeconds of time, however its laps lie.
struct ScreenTimeDayLog {
    // The day key "yyyy-MM-dd".
    QString day;
    std::vector<QString> keys;
    std::vector<ScreenTimeRun> runs;
    // Absent until the first titled run.
    std::optional<std::vector<QString>> titles;

    static ScreenTimeDayLog empty(const QString& day) { return ScreenTimeDayLog{day, {}, {}, std::nullopt}; }

    // Adds the stretch [start, end) of the item with key text `key`. A stretch that ends after the last run's
    // end loses the part before it; one that ends at or before it opens a lap. Nothing happens (no key or title
    // is added) when nothing is left, or when the day already holds kLongestDaySeconds. The stretch extends the
    // last run when it does not open a lap and that run has the same item and title, ended at most 2 s before
    // and may grow (ScreenTimeRun::canExtend); otherwise it becomes a run of its own.
    void appendRun(const QString& key, qint64 start, qint64 end, int inputClass, const std::optional<QString>& title);

    // The sum of the runs' lengths: the day's recorded time.
    qint64 recordedSeconds() const;

    QJsonObject toJson() const;
    // The longest a local day can last (a day that ends summer time); a run that starts before midnight or ends
    // after this many seconds, or ends before it starts, lies outside its day.
    static constexpr qint64 kLongestDaySeconds = 25 * 3600;

    // What reading a stored day changed so that it holds only what a day can: runs that lie outside the day
    // dropped, runs that share seconds with earlier runs of their lap cut to their later seconds or dropped (such
    // a run loses its input, which no longer says which seconds remain), runs past kLongestDaySeconds of time in
    // all cut or dropped. Runs of a lap out of time order are put in order; that changes nothing they hold.
    struct Repairs {
        qint64 outsideDay = 0;
        qint64 overlapping = 0;
        qint64 beyondDayLength = 0;

        bool any() const { return outsideDay > 0 || overlapping > 0 || beyondDayLength > 0; }
        // "2 runs lie outside the day, 1 run overlaps earlier runs", for the log and the user.
        QString describe() const;
    };

    // Strict about the required fields and their types. What a day cannot hold is repaired as `repairs` says:
    // the rest of the day still reads.
    static std::optional<ScreenTimeDayLog> fromJson(const QJsonObject& object, QString* error = nullptr,
                                                    Repairs* repairs = nullptr);

    bool operator==(const ScreenTimeDayLog&) const = default;
};

}  // namespace plumloft
