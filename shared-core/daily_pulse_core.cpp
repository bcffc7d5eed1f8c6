#include "shared-core/daily_pulse_core.h"

#include <QDate>
#include <cstdlib>
#include <limits>

namespace plumloft::DailyPulseCore {
namespace {

// Whole base-10 number with an optional plus sign, as the key's pieces are read.
std::optional<int> wholeNumber(const QString& piece) {
    QStringView digits(piece);
    if (digits.startsWith(u'+')) {
        digits = digits.mid(1);
    }
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

const std::vector<PulseTier>& markTiers() {
    static const std::vector<PulseTier> tiers = {PulseTier::working, PulseTier::engaged, PulseTier::exited};
    return tiers;
}

QString dayKey(Date date, const Calendar& calendar) {
    const DateComponents c = calendar.components(date);
    return QString::asprintf("%04d-%02d-%02d", c.year, c.month, c.day);
}

std::optional<DayComponents> parseDayKey(const QString& key) {
    const QStringList pieces = key.split(u'-', Qt::SkipEmptyParts);
    if (pieces.size() != 3) {
        return std::nullopt;
    }
    const auto year = wholeNumber(pieces[0]);
    const auto month = wholeNumber(pieces[1]);
    const auto day = wholeNumber(pieces[2]);
    if (!year || !month || !day) {
        return std::nullopt;
    }
    return DayComponents{*year, *month, *day};
}

std::optional<Date> noonOfDay(const QString& key, const Calendar& calendar) {
    const auto parts = parseDayKey(key);
    if (!parts) {
        return std::nullopt;
    }
    // Month 13 is January of the next year, day 0 the last day of the month before.
    const QDate first(parts->year, 1, 1);
    if (!first.isValid()) {
        return std::nullopt;
    }
    const QDate date = first.addMonths(parts->month - 1).addDays(static_cast<qint64>(parts->day) - 1);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return calendar.date(date.year(), date.month(), date.day(), 12, 0, 0);
}

std::optional<QString> dayKeyBefore(const QString& key, int days, const Calendar& calendar) {
    const auto noon = noonOfDay(key, calendar);
    if (!noon) {
        return std::nullopt;
    }
    return dayKey(calendar.dateByAddingDays(-days, *noon), calendar);
}

std::optional<qint64> dayDistance(const QString& first, const QString& second, const Calendar& calendar) {
    const auto from = noonOfDay(first, calendar);
    const auto to = noonOfDay(second, calendar);
    if (!from || !to) {
        return std::nullopt;
    }
    return calendar.localDate(*from).daysTo(calendar.localDate(*to));
}

QString markKey(PulseFeature feature, PulseTier tier) {
    return rawValue(tier) + QLatin1Char('_') + rawValue(feature);
}

std::optional<DailyPulseStateSnapshot> snapshotForDay(const QString& day,
                                                      const std::map<QString, DailyPulseStateSnapshot>& snapshots) {
    if (snapshots.empty()) {
        return std::nullopt;
    }
    // Keys sort by date as text: the last key not after the day, else the first one after it.
    auto after = snapshots.upper_bound(day);
    if (after != snapshots.begin()) {
        return std::prev(after)->second;
    }
    return after->second;
}

std::optional<DailyPulseRecord> buildRecord(const QString& day, const QString& today, const DailyPulseInputs& inputs) {
    const auto occurredAt = noonOfDay(day, inputs.calendar);
    const auto lag = dayDistance(day, today, inputs.calendar);
    if (!occurredAt || !lag) {
        return std::nullopt;
    }
    DailyPulseRecord record;
    record.day = day;
    record.occurredAt = *occurredAt;
    auto& ints = record.intProperties;
    auto& texts = record.stringProperties;
    ints[QStringLiteral("schema")] = schemaVersion;
    ints[QStringLiteral("sent_lag_days")] = *lag;
    texts[QStringLiteral("date")] = day;
    texts[QStringLiteral("tz")] = inputs.timeZoneIdentifier;

    const auto countOn = [&](const QString& key) -> qint64 {
        const auto mark = inputs.marks.find(key);
        if (mark == inputs.marks.end()) {
            return 0;
        }
        const auto count = mark->second.find(day);
        return count == mark->second.end() ? 0 : count->second;
    };
    bool active = false;
    for (const PulseFeature feature : allPulseFeatures()) {
        for (const PulseTier tier : markTiers()) {
            const QString key = markKey(feature, tier);
            const qint64 count = countOn(key);
            if (count > 0) {
                ints[key] = count;
                active = active || tier == PulseTier::engaged;
            }
        }
    }
    ints[QStringLiteral("active")] = active ? 1 : 0;
    ints[QStringLiteral("app_foregrounded")] = countOn(appForegroundMarkKey) > 0 ? 1 : 0;

    if (const auto snapshot = snapshotForDay(day, inputs.snapshots)) {
        for (const auto& [name, value] : snapshot->configured) {
            ints[QStringLiteral("c_") + name] = value;
        }
        if (const auto age = dayDistance(snapshot->sampledDay, day, inputs.calendar)) {
            ints[QStringLiteral("state_age_days")] = std::llabs(*age);
        }
        if (snapshot->sealMethod) {
            texts[QStringLiteral("seal_method")] = *snapshot->sealMethod;
        }
        if (snapshot->obVariant) {
            texts[QStringLiteral("ob_variant")] = *snapshot->obVariant;
        }
        if (snapshot->pauseSecondsMin) {
            ints[QStringLiteral("pause_seconds_min")] = *snapshot->pauseSecondsMin;
        }
        if (snapshot->pauseSecondsMax) {
            ints[QStringLiteral("pause_seconds_max")] = *snapshot->pauseSecondsMax;
        }
    }
    if (inputs.installDay) {
        if (const auto tenure = dayDistance(*inputs.installDay, day, inputs.calendar); tenure && *tenure >= 0) {
            ints[QStringLiteral("tenure_days")] = *tenure;
        }
    }
    return record;
}

std::vector<DailyPulseRecord> pendingRecords(const DailyPulseInputs& inputs) {
    const QString today = dayKey(inputs.now, inputs.calendar);
    std::vector<DailyPulseRecord> records;
    for (int n = lookbackDays; n >= 1; --n) {
        const auto day = dayKeyBefore(today, n, inputs.calendar);
        if (!day || (inputs.pulseStartDay && *day < *inputs.pulseStartDay) || inputs.sentDays.count(*day)) {
            continue;
        }
        if (auto record = buildRecord(*day, today, inputs)) {
            records.push_back(std::move(*record));
        }
    }
    return records;
}

QString startDay(const PulseMarks& marks, const QString& today, const Calendar& calendar) {
    std::optional<QString> earliest;
    for (const auto& [key, days] : marks) {
        for (const auto& [day, count] : days) {
            if (day <= today && (!earliest || day < *earliest)) {
                earliest = day;
            }
        }
    }
    if (!earliest) {
        return today;
    }
    const auto floor = dayKeyBefore(today, lookbackDays, calendar);
    if (!floor) {
        return today;
    }
    return std::max(*earliest, *floor);
}

std::map<QString, qint64> pruneMarks(const std::map<QString, qint64>& days, const QString& today, const Calendar& calendar) {
    const auto cutoff = dayKeyBefore(today, markRetentionDays, calendar);
    if (!cutoff) {
        return days;
    }
    return std::map<QString, qint64>(days.lower_bound(*cutoff), days.end());
}

std::map<QString, qint64> bumpMark(const std::map<QString, qint64>& days, const QString& day, const QString& today,
                                   const Calendar& calendar) {
    std::map<QString, qint64> result = pruneMarks(days, today, calendar);
    qint64& count = result[day];
    if (count < std::numeric_limits<qint64>::max()) {
        ++count;
    }
    return result;
}

}  // namespace plumloft::DailyPulseCore
