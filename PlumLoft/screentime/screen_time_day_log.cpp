#include "PlumLoft/screentime/screen_time_day_log.h"

#include <QJsonArray>
#include <QStringList>
#include <algorithm>
#include <limits>

#include "platform/foundation/json.h"

namespace plumloft {
namespace {

bool isWhollyPassive(qint64 start, qint64 end, const std::optional<ScreenTimeInput>& input) {
    return input && end - start > 0 && (*input)[input_class::passive] == end - start;
}

// A whole number that fits 64 bits, read without going through a variant.
std::optional<qint64> wholeNumber(const QJsonValue& value) {
    if (!value.isDouble()) {
        return std::nullopt;
    }
    constexpr qint64 kNone = std::numeric_limits<qint64>::min();
    const qint64 number = value.toInteger(kNone);
    if (number == kNone) {
        return json::toInt64(value);
    }
    return number;
}

// Makes stored runs hold only what a day can: each lap in time order without a second held twice, and no more
// than the longest day in all. Counts what it changed in `repairs`.
void fitRunsToTheDay(std::vector<ScreenTimeRun>& runs, ScreenTimeDayLog::Repairs& repairs) {
    std::vector<ScreenTimeRun> fitted;
    fitted.reserve(runs.size());
    qint64 total = 0;
    for (auto lapBegin = runs.begin(); lapBegin != runs.end();) {
        const auto lapEnd = std::find_if(lapBegin + 1, runs.end(), [](const ScreenTimeRun& run) { return run.clockBack; });
        const bool opensLap = lapBegin != runs.begin();
        std::stable_sort(lapBegin, lapEnd, [](const ScreenTimeRun& a, const ScreenTimeRun& b) { return a.start < b.start; });
        std::optional<qint64> covered;
        bool first = true;
        for (auto it = lapBegin; it != lapEnd; ++it) {
            ScreenTimeRun run = *it;
            run.clockBack = opensLap && first;
            if (covered && run.start < *covered) {
                ++repairs.overlapping;
                if (run.end <= *covered) {
                    continue;
                }
                run.start = *covered;
                run.input.reset();
            }
            if (total + (run.end - run.start) > ScreenTimeDayLog::kLongestDaySeconds) {
                ++repairs.beyondDayLength;
                const qint64 room = ScreenTimeDayLog::kLongestDaySeconds - total;
                if (room <= 0) {
                    continue;
                }
                run.end = run.start + room;
                run.input.reset();
            }
            covered = std::max(covered.value_or(run.end), run.end);
            total += run.end - run.start;
            first = false;
            fitted.push_back(run);
        }
        lapBegin = lapEnd;
    }
    runs = std::move(fitted);
}

qint64 indexOf(std::vector<QString>& list, const QString& text) {
    const auto found = std::find(list.begin(), list.end(), text);
    if (found != list.end()) {
        return found - list.begin();
    }
    list.push_back(text);
    return static_cast<qint64>(list.size()) - 1;
}

}  // namespace

void ScreenTimeRun::addInput(int inputClass, qint64 seconds) {
    if (inputClass < 0 || inputClass >= input_class::measuredCount) {
        return;
    }
    if (!input) {
        input = ScreenTimeInput{};
    }
    (*input)[inputClass] += std::max<qint64>(0, seconds);
}

bool ScreenTimeRun::canExtend(qint64 start, qint64 end, const std::optional<ScreenTimeInput>& input, qint64 newEnd,
                              int inputClass) {
    if (inputClass == input_class::notMeasured) {
        return true;
    }
    if ((inputClass == input_class::passive) != isWhollyPassive(start, end, input)) {
        return false;
    }
    return newEnd - start <= kLongestExtendedRun;
}

void ScreenTimeDayLog::appendRun(const QString& key, qint64 start, qint64 end, int inputClass,
                                 const std::optional<QString>& title) {
    if (start >= end) {
        return;
    }
    ScreenTimeRun* last = runs.empty() ? nullptr : &runs.back();
    const bool clockWentBack = last && end <= last->end;
    if (last && !clockWentBack && last->end > start) {
        start = last->end;
    }
    // Within one lap the runs fit the day; only laps can add up to more.
    if (clockWentBack || std::any_of(runs.begin(), runs.end(), [](const ScreenTimeRun& run) { return run.clockBack; })) {
        end = std::min(end, start + std::max<qint64>(0, kLongestDaySeconds - recordedSeconds()));
    }
    if (start >= end) {
        return;
    }
    const qint64 keyIndex = indexOf(keys, key);
    std::optional<qint64> titleIndex;
    if (title) {
        if (!titles) {
            titles.emplace();
        }
        titleIndex = indexOf(*titles, *title);
    }
    const bool continues = last && !clockWentBack && last->key == keyIndex && last->title == titleIndex &&
                           start - last->end <= ScreenTimeRun::kLargestBridgedGap;
    if (continues && inputClass == input_class::notMeasured) {
        last->end = end;
        return;
    }
    if (continues && ScreenTimeRun::canExtend(last->start, last->end, last->input, end, inputClass)) {
        // The bridged gap is credited with the new seconds.
        last->addInput(inputClass, end - last->end);
        last->end = end;
        return;
    }
    ScreenTimeRun run;
    run.start = start;
    run.end = end;
    run.key = keyIndex;
    run.title = titleIndex;
    run.clockBack = clockWentBack;
    if (inputClass != input_class::notMeasured) {
        run.addInput(inputClass, end - start);
    }
    runs.push_back(run);
}

qint64 ScreenTimeDayLog::recordedSeconds() const {
    qint64 total = 0;
    for (const ScreenTimeRun& run : runs) {
        total += run.end - run.start;
    }
    return total;
}

QString ScreenTimeDayLog::Repairs::describe() const {
    QStringList parts;
    auto add = [&parts](qint64 count, const char* one, const char* many) {
        if (count > 0) {
            parts << QString::fromLatin1(count == 1 ? one : many).arg(count);
        }
    };
    add(outsideDay, "%1 run lies outside the day", "%1 runs lie outside the day");
    add(overlapping, "%1 run overlaps earlier runs", "%1 runs overlap earlier runs");
    add(beyondDayLength, "%1 run goes past the length of a day", "%1 runs go past the length of a day");
    return parts.join(QStringLiteral(", "));
}

QJsonObject ScreenTimeRun::toJson() const {
    QJsonObject object{{QStringLiteral("start"), start}, {QStringLiteral("end"), end}, {QStringLiteral("key"), key}};
    if (input) {
        QJsonArray values;
        for (qint64 seconds : *input) {
            values.append(seconds);
        }
        object.insert(QStringLiteral("input"), values);
    }
    json::putOptional(object, QStringLiteral("title"), title);
    if (clockBack) {
        object.insert(QStringLiteral("clockBack"), true);
    }
    return object;
}

std::optional<ScreenTimeRun> ScreenTimeRun::fromJson(const QJsonObject& object) {
    // Looked up by Latin-1 keys, which allocates nothing: a day holds thousands of runs, and sealing reads
    // fifteen days at once.
    const auto start = wholeNumber(object.value(QLatin1String("start")));
    const auto end = wholeNumber(object.value(QLatin1String("end")));
    const auto key = wholeNumber(object.value(QLatin1String("key")));
    if (!start || !end || !key) {
        return std::nullopt;
    }
    ScreenTimeRun run;
    run.start = *start;
    run.end = *end;
    run.key = *key;
    const QJsonValue title = object.value(QLatin1String("title"));
    if (!title.isUndefined() && !title.isNull()) {
        run.title = wholeNumber(title);
        if (!run.title) {
            return std::nullopt;
        }
    }
    // Only what this program writes marks a lap; anything else reads as a run of the lap before.
    run.clockBack = object.value(QLatin1String("clockBack")) == QJsonValue(true);
    // A list of another length cannot be extended or added to safely; the run is kept without it.
    const QJsonValue input = object.value(QLatin1String("input"));
    if (input.isArray() && input.toArray().size() == input_class::measuredCount) {
        const QJsonArray values = input.toArray();
        ScreenTimeInput seconds{};
        bool whole = true;
        for (int i = 0; i < input_class::measuredCount && whole; ++i) {
            const auto number = wholeNumber(values.at(i));
            whole = number.has_value();
            seconds[i] = number.value_or(0);
        }
        if (whole) {
            run.input = seconds;
        }
    }
    return run;
}

QJsonObject ScreenTimeDayLog::toJson() const {
    QJsonArray keyList;
    for (const QString& key : keys) {
        keyList.append(key);
    }
    QJsonArray runList;
    for (const ScreenTimeRun& run : runs) {
        runList.append(run.toJson());
    }
    QJsonObject object{{QStringLiteral("day"), day}, {QStringLiteral("keys"), keyList}, {QStringLiteral("runs"), runList}};
    if (titles) {
        QJsonArray titleList;
        for (const QString& title : *titles) {
            titleList.append(title);
        }
        object.insert(QStringLiteral("titles"), titleList);
    }
    return object;
}

std::optional<ScreenTimeDayLog> ScreenTimeDayLog::fromJson(const QJsonObject& object, QString* error, Repairs* repairs) {
    auto fail = [error](const QString& message) -> std::optional<ScreenTimeDayLog> {
        if (error) {
            *error = message;
        }
        return std::nullopt;
    };
    auto texts = [](const QJsonValue& value) -> std::optional<std::vector<QString>> {
        if (!value.isArray()) {
            return std::nullopt;
        }
        std::vector<QString> list;
        for (const QJsonValue& item : value.toArray()) {
            if (!item.isString()) {
                return std::nullopt;
            }
            list.push_back(item.toString());
        }
        return list;
    };
    ScreenTimeDayLog log;
    if (!object.value(QStringLiteral("day")).isString()) {
        return fail(QStringLiteral("\"day\" is not a text"));
    }
    log.day = object.value(QStringLiteral("day")).toString();
    auto keys = texts(object.value(QStringLiteral("keys")));
    if (!keys) {
        return fail(QStringLiteral("\"keys\" is not a list of texts"));
    }
    log.keys = std::move(*keys);
    const QJsonValue runs = object.value(QStringLiteral("runs"));
    if (!runs.isArray()) {
        return fail(QStringLiteral("\"runs\" is not a list"));
    }
    const QJsonArray runList = runs.toArray();
    log.runs.reserve(static_cast<size_t>(runList.size()));
    Repairs repaired;
    for (qsizetype i = 0; i < runList.size(); ++i) {
        const QJsonValue value = runList.at(i);
        auto run = value.isObject() ? ScreenTimeRun::fromJson(value.toObject()) : std::nullopt;
        if (!run) {
            return fail(QStringLiteral("run %1 is not a run").arg(i));
        }
        // Everything that walks a day's runs second by second or hour by hour relies on this bound.
        if (run->start < 0 || run->end < run->start || run->end > kLongestDaySeconds) {
            ++repaired.outsideDay;
            continue;
        }
        log.runs.push_back(*run);
    }
    fitRunsToTheDay(log.runs, repaired);
    if (repairs) {
        *repairs = repaired;
    }
    const QJsonValue titles = object.value(QStringLiteral("titles"));
    if (!titles.isUndefined() && !titles.isNull()) {
        log.titles = texts(titles);
        if (!log.titles) {
            return fail(QStringLiteral("\"titles\" is not a list of texts"));
        }
    }
    return log;
}

}  // namespace plumloft
