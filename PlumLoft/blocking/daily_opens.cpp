#include "PlumLoft/blocking/daily_opens.h"

#include <QJsonObject>
#include <algorithm>
#include <limits>

#include "platform/foundation/defaults.h"
#include "platform/foundation/json.h"
#include "platform/foundation/keep_aside.h"

namespace plumloft::DailyOpens {

qint64 count(const DailyOpensTable& table, const QString& day, const QString& item) {
    const auto dayEntry = table.find(day);
    if (dayEntry == table.end()) {
        return 0;
    }
    const auto itemEntry = dayEntry->second.find(item);
    return itemEntry == dayEntry->second.end() ? 0 : itemEntry->second;
}

qint64 incremented(qint64 count) {
    return count == std::numeric_limits<qint64>::max() ? count : count + 1;
}

QByteArray encode(const DailyOpensTable& table) {
    QJsonObject days;
    for (const auto& [day, counts] : table) {
        QJsonObject items;
        for (const auto& [item, value] : counts) {
            items.insert(item, value);
        }
        days.insert(day, items);
    }
    return json::compact(days);
}

std::optional<DailyOpensTable> decode(const QByteArray& bytes, QString* error, qint64* clamped) {
    const auto fail = [&](const QString& message) -> std::optional<DailyOpensTable> {
        if (error) {
            *error = message;
        }
        return std::nullopt;
    };
    QString parseError;
    const auto days = json::parseObject(bytes, &parseError);
    if (!days) {
        return fail(parseError);
    }
    DailyOpensTable table;
    for (auto day = days->constBegin(); day != days->constEnd(); ++day) {
        if (!day->isObject()) {
            return fail(QStringLiteral("\"%1\" is not an object").arg(day.key()));
        }
        auto& counts = table[day.key()];
        const QJsonObject items = day->toObject();
        for (auto item = items.constBegin(); item != items.constEnd(); ++item) {
            const auto value = json::toInt64(*item);
            if (!value) {
                return fail(QStringLiteral("\"%1\".\"%2\" is not a whole number").arg(day.key(), item.key()));
            }
            if (*value < 0 && clamped) {
                ++*clamped;
            }
            counts[item.key()] = std::max<qint64>(*value, 0);
        }
    }
    return table;
}

LoadResult load(Defaults& suite, const QString& key) {
    LoadResult result;
    const QVariant stored = suite.object(key);
    if (!stored.isValid()) {
        return result;
    }
    result.error = QStringLiteral("not a data value");
    if (stored.typeId() == QMetaType::QByteArray) {
        if (auto table = decode(stored.toByteArray(), &result.error, &result.clampedCounts)) {
            result.status = LoadResult::Status::loaded;
            result.table = std::move(*table);
            result.error.clear();
            if (result.clampedCounts > 0) {
                result.backupKey = keepValueAside(suite, key, stored);
            }
            return result;
        }
    }
    result.status = LoadResult::Status::unreadable;
    result.backupKey = keepValueAside(suite, key, stored);
    return result;
}

}  // namespace plumloft::DailyOpens
