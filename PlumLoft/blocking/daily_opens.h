#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <map>
#include <optional>

namespace plumloft {

class Defaults;

// Day key ("yyyy-MM-dd") → item key → opens counted that day. Days are never removed.
using DailyOpensTable = std::map<QString, std::map<QString, qint64>>;

// The three tables of today's opens (per application, per website rule, per group), each stored in the shared
// suite as one data value holding its UTF-8 JSON object.
namespace DailyOpens {

inline constexpr char kAppsKey[] = "dailyOpensByAppBundleId";
inline constexpr char kWebRulesKey[] = "dailyOpensByWebRule";
inline constexpr char kGroupsKey[] = "dailyOpensByGroupId";

// The count of `item` on `day`; 0 when missing.
qint64 count(const DailyOpensTable& table, const QString& day, const QString& item);
// One more open, saturating at the largest count instead of wrapping to a negative one.
qint64 incremented(qint64 count);

QByteArray encode(const DailyOpensTable& table);
// A JSON object of objects of whole numbers; anything else fails the whole table. A negative count, which no
// open can make, is read as 0 (an opens limit must not gain opens from it) and counted in `clamped`.
std::optional<DailyOpensTable> decode(const QByteArray& bytes, QString* error = nullptr, qint64* clamped = nullptr);

struct LoadResult {
    enum class Status {
        absent,
        loaded,
        // The stored value did not decode; it was kept under `backupKey` (empty only if the suite refused).
        unreadable,
    };
    Status status = Status::absent;
    DailyOpensTable table;
    QString backupKey;
    QString error;
    // Loaded with this many negative counts read as 0; the value as found was kept under `backupKey`.
    qint64 clampedCounts = 0;
};

// Reads one table. An unreadable value, or one with negative counts, is first copied under
// "<key>.unreadable-yyyyMMdd-HHmmss" (the same value found again reuses its copy), so the table that replaces it
// loses nothing.
LoadResult load(Defaults& suite, const QString& key);

}  // namespace DailyOpens
}  // namespace plumloft
