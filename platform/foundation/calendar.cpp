#include "platform/foundation/calendar.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

namespace plumloft {

struct Calendar::Zone {
    explicit Zone(QTimeZone z) : zone(std::move(z)), serial(nextSerial().fetch_add(1) + 1) {}

    // Offset of `seconds` (since 1970), from the cached period when it covers them. Each thread keeps the period
    // it last used: a day's decisions ask about the same few instants from several threads, and the shared
    // cache's lock would be taken on every call.
    int offsetAt(double seconds) {
        thread_local Period last;
        if (last.zone == serial && seconds >= last.validFrom && seconds < last.validUntil) {
            return last.offset;
        }
        std::lock_guard lock(mutex);
        if (!(seconds >= shared.validFrom && seconds < shared.validUntil)) {
            shared = periodAt(seconds);
        }
        last = shared;
        return last.offset;
    }

    const QTimeZone zone;

private:
    // An offset and the instants between which it holds, of the zone numbered `zone` (0: none).
    struct Period {
        uint64_t zone = 0;
        double validFrom = 0;
        double validUntil = 0;
        int offset = 0;
    };
    // Zones are told apart by number, not address: a zone made after another one was freed may take its place.
    static std::atomic<uint64_t>& nextSerial() {
        static std::atomic<uint64_t> serials{0};
        return serials;
    }
    Period periodAt(double seconds) const {
        Period p;
        p.zone = serial;
        const qint64 whole = static_cast<qint64>(std::floor(seconds));
        const QDateTime at = QDateTime::fromSecsSinceEpoch(whole, QTimeZone::utc());
        p.offset = zone.offsetFromUtc(at);
        p.validFrom = -1e300;
        p.validUntil = 1e300;
        if (zone.hasTransitions()) {
            const auto previous = zone.previousTransition(at.addSecs(1));
            if (previous.atUtc.isValid()) {
                p.validFrom = static_cast<double>(previous.atUtc.toSecsSinceEpoch());
            }
            const auto next = zone.nextTransition(at);
            if (next.atUtc.isValid()) {
                p.validUntil = static_cast<double>(next.atUtc.toSecsSinceEpoch());
            }
            // A transition lookup that disagrees with the offset is not trusted for caching.
            if (!(seconds >= p.validFrom && seconds < p.validUntil)) {
                p.validFrom = p.validUntil = seconds;
            }
        }
        return p;
    }

    const uint64_t serial;
    std::mutex mutex;
    Period shared;
};

namespace {

std::mutex g_currentMutex;
QByteArray g_testZoneId;
std::shared_ptr<Calendar> g_currentCalendar;

// The system zone is looked at again at most this often; looking costs a few system calls, and Calendar::current()
// is asked on hot paths.
constexpr auto kSystemZoneRecheck = std::chrono::seconds(1);
std::chrono::steady_clock::time_point g_nextSystemZoneCheck;
QByteArray g_systemZoneSignature;
QString g_localtimePathForTesting;

// What names the system zone, as the C library and Qt read it: TZ, else /etc/localtime (a link into the zone
// database, or a copy of a zone file) and /etc/timezone. Two readings differ when the zone may have changed.
QByteArray systemZoneSignature(const QString& localtimePath) {
    QByteArray signature = localtimePath.isEmpty() ? qgetenv("TZ") : QByteArray();
    for (const QString& path :
         {localtimePath.isEmpty() ? QStringLiteral("/etc/localtime") : localtimePath, QStringLiteral("/etc/timezone")}) {
        const QByteArray name = QFile::encodeName(path);
        char target[PATH_MAX];
        const ssize_t length = ::readlink(name.constData(), target, sizeof target);
        struct stat info {};
        ::stat(name.constData(), &info);
        signature += '|' + QByteArray(target, length > 0 ? length : 0) + '|' + QByteArray::number(info.st_ino) + '|' +
                     QByteArray::number(info.st_mtim.tv_sec) + '.' + QByteArray::number(info.st_mtim.tv_nsec) + '|' +
                     QByteArray::number(info.st_size);
    }
    return signature;
}

// The zone that a link such as /etc/localtime names ("…/zoneinfo/Europe/Berlin"), else the system zone.
QTimeZone systemZone(const QString& localtimePath) {
    if (!localtimePath.isEmpty()) {
        const QString target = QFileInfo(localtimePath).symLinkTarget();
        const qsizetype at = target.indexOf(QLatin1String("zoneinfo/"));
        return QTimeZone(at < 0 ? QByteArray() : target.mid(at + 9).toUtf8());
    }
    return QTimeZone::systemTimeZone();
}

// Civil date from days since 1970-01-01 (proleptic Gregorian).
void civilFromDays(qint64 days, int& year, int& month, int& day) {
    days += 719468;
    const qint64 era = (days >= 0 ? days : days - 146096) / 146097;
    const qint64 doe = days - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    qint64 y = yoe + era * 400;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(y + (month <= 2 ? 1 : 0));
}

}  // namespace

Calendar::Calendar(const QTimeZone& zone) : zone_(std::make_shared<Zone>(zone.isValid() ? zone : QTimeZone::utc())) {}

Calendar Calendar::current() {
    std::lock_guard lock(g_currentMutex);
    if (!g_testZoneId.isEmpty()) {
        if (!g_currentCalendar) {
            g_currentCalendar = std::make_shared<Calendar>(QTimeZone(g_testZoneId));
        }
        return *g_currentCalendar;
    }
    // The system zone can change while the program runs (the user travels, or changes it in the settings): it is
    // looked at again now and then, and a new calendar is made when it changed.
    const auto now = std::chrono::steady_clock::now();
    if (!g_currentCalendar || now >= g_nextSystemZoneCheck || !g_localtimePathForTesting.isEmpty()) {
        g_nextSystemZoneCheck = now + kSystemZoneRecheck;
        QByteArray signature = systemZoneSignature(g_localtimePathForTesting);
        if (!g_currentCalendar || signature != g_systemZoneSignature) {
            g_systemZoneSignature = std::move(signature);
            g_currentCalendar = std::make_shared<Calendar>(systemZone(g_localtimePathForTesting));
        }
    }
    return *g_currentCalendar;
}

void Calendar::setCurrentTimeZoneForTesting(const QByteArray& ianaId) {
    std::lock_guard lock(g_currentMutex);
    g_testZoneId = ianaId;
    g_currentCalendar.reset();
}

void Calendar::setSystemZoneLinkForTesting(const QString& localtimePath) {
    std::lock_guard lock(g_currentMutex);
    g_localtimePathForTesting = localtimePath;
    g_currentCalendar.reset();
}

const QTimeZone& Calendar::timeZone() const {
    return zone_->zone;
}

int Calendar::utcOffset(Date date) const {
    return zone_->offsetAt(date.timeIntervalSince1970());
}

Calendar::LocalTime Calendar::localTime(Date date) const {
    const double seconds = date.timeIntervalSince1970();
    LocalTime local;
    // Whole microseconds first: a double such as 1797406205.043 is a hair below .043, and truncating it
    // straight to milliseconds would give .042.
    local.micros = std::llround((seconds + zone_->offsetAt(seconds)) * 1e6);
    local.whole = local.micros >= 0 ? local.micros / 1000000 : -((-local.micros + 999999) / 1000000);
    local.days = local.whole / 86400;
    local.secondOfDay = local.whole % 86400;
    if (local.secondOfDay < 0) {
        local.secondOfDay += 86400;
        --local.days;
    }
    return local;
}

DateComponents Calendar::components(Date date) const {
    const auto [micros, whole, days, secondOfDay] = localTime(date);
    DateComponents c;
    civilFromDays(days, c.year, c.month, c.day);
    c.hour = static_cast<int>(secondOfDay / 3600);
    c.minute = static_cast<int>((secondOfDay % 3600) / 60);
    c.second = static_cast<int>(secondOfDay % 60);
    c.millisecond = static_cast<int>((micros - whole * 1000000) / 1000);
    // 1970-01-01 was a Thursday (weekday 5).
    c.weekday = static_cast<int>(((days + 4) % 7 + 7) % 7) + 1;
    return c;
}

int Calendar::weekday(Date date) const {
    return components(date).weekday;
}

int Calendar::hour(Date date) const {
    return components(date).hour;
}

int Calendar::minute(Date date) const {
    return components(date).minute;
}

int Calendar::minuteOfDay(Date date) const {
    const auto c = components(date);
    return c.hour * 60 + c.minute;
}

QDate Calendar::localDate(Date date) const {
    const auto c = components(date);
    return QDate(c.year, c.month, c.day);
}

QDateTime Calendar::toDateTime(Date date) const {
    const auto ms = static_cast<qint64>(std::floor(date.timeIntervalSince1970() * 1000.0));
    return QDateTime::fromMSecsSinceEpoch(ms, zone_->zone);
}

Date Calendar::fromDateTime(const QDateTime& dateTime) {
    return Date::fromSecondsSince1970(static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0);
}

Date Calendar::startOfDay(Date date) const {
    return startOfDay(localDate(date));
}

Date Calendar::startOfDay(const QDate& day) const {
    return fromDateTime(day.startOfDay(zone_->zone));
}

Date Calendar::resolveLocal(const QDate& day, const QTime& time, Gap gap) const {
    const double local = static_cast<double>(QDateTime(day, time, QTimeZone::utc()).toMSecsSinceEpoch()) / 1000.0;
    // Offsets in force a day either side; a local time maps to at most these two instants.
    const int offsetBefore = zone_->offsetAt(local - 86400);
    const int offsetAfter = zone_->offsetAt(local + 86400);
    const double early = local - std::max(offsetBefore, offsetAfter);
    const double late = local - std::min(offsetBefore, offsetAfter);
    auto shows = [&](double instant) { return instant + zone_->offsetAt(instant) == local; };
    if (shows(early)) {
        return Date::fromSecondsSince1970(early);  // the first of a repeated time, or the only one
    }
    if (shows(late)) {
        return Date::fromSecondsSince1970(late);
    }
    // Skipped by the clock change between `early` and `late`.
    if (gap == Gap::ShiftByGap) {
        return Date::fromSecondsSince1970(local - offsetBefore);
    }
    const auto change =
        zone_->zone.nextTransition(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(early * 1000.0) - 1, QTimeZone::utc()));
    if (change.atUtc.isValid()) {
        return fromDateTime(change.atUtc);
    }
    return Date::fromSecondsSince1970(local - offsetBefore);
}

Date Calendar::dateByAddingDays(int days, Date date) const {
    const auto c = components(date);
    const double fraction = date.timeIntervalSince1970() - std::floor(date.timeIntervalSince1970());
    const QDate target = QDate(c.year, c.month, c.day).addDays(days);
    return resolveLocal(target, QTime(c.hour, c.minute, c.second), Gap::ShiftByGap).addingTimeInterval(fraction);
}

std::optional<Date> Calendar::dateBySettingTime(int hour, int minute, int second, Date day) const {
    const QTime time(hour, minute, second);
    if (!time.isValid()) {
        return std::nullopt;
    }
    return resolveLocal(localDate(day), time, Gap::NextExistingTime);
}

std::optional<Date> Calendar::date(int year, int month, int day, int hour, int minute, int second) const {
    const QDate d(year, month, day);
    const QTime t(hour, minute, second);
    if (!d.isValid() || !t.isValid()) {
        return std::nullopt;
    }
    return resolveLocal(d, t, Gap::NextExistingTime);
}

bool Calendar::isSameDay(Date a, Date b) const {
    return localTime(a).days == localTime(b).days;
}

int Calendar::daysBetween(Date from, Date to) const {
    // Local days since 1970 count calendar days as the civil dates do, without making them.
    return static_cast<int>(localTime(to).days - localTime(from).days);
}

namespace {

// "yyyy-MM-dd". Written digit by digit for the years of four digits: every website decision that blocks makes
// one, and QString::arg costs several times the rest of the date's work.
QString formatDayKey(int year, int month, int day) {
    if (year < 0 || year > 9999) {
        return QStringLiteral("%1-%2-%3")
            .arg(year, 4, 10, QLatin1Char('0'))
            .arg(month, 2, 10, QLatin1Char('0'))
            .arg(day, 2, 10, QLatin1Char('0'));
    }
    QString key(10, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(key.data());
    const auto digit = [](int value) { return static_cast<char16_t>(u'0' + value % 10); };
    out[0] = digit(year / 1000);
    out[1] = digit(year / 100);
    out[2] = digit(year / 10);
    out[3] = digit(year);
    out[4] = u'-';
    out[5] = digit(month / 10);
    out[6] = digit(month);
    out[7] = u'-';
    out[8] = digit(day / 10);
    out[9] = digit(day);
    return key;
}

}  // namespace

QString Calendar::dayKey(Date date) const {
    // Nearly every key asked for is today's (each blocking decision and screen time record asks): each thread keeps
    // the last one it made, by its local day number, which names the same day in every zone.
    struct Last {
        qint64 day = 0;
        QString key;
    };
    thread_local Last last;
    const qint64 day = localTime(date).days;
    if (last.key.isEmpty() || last.day != day) {
        int year = 0;
        int month = 0;
        int dayOfMonth = 0;
        civilFromDays(day, year, month, dayOfMonth);
        last = {day, formatDayKey(year, month, dayOfMonth)};
    }
    return last.key;
}

QString Calendar::dayKey(const QDate& day) {
    return formatDayKey(day.year(), day.month(), day.day());
}

std::optional<QDate> Calendar::parseDayKey(const QString& key) {
    if (key.size() != 10 || key[4] != u'-' || key[7] != u'-') {
        return std::nullopt;
    }
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (key[i] < u'0' || key[i] > u'9') {
            return std::nullopt;
        }
    }
    const QDate day(key.left(4).toInt(), key.mid(5, 2).toInt(), key.mid(8, 2).toInt());
    if (!day.isValid()) {
        return std::nullopt;
    }
    return day;
}

QString Calendar::format(Date date, const QString& pattern) const {
    return QLocale::c().toString(toDateTime(date), pattern);
}

}  // namespace plumloft
