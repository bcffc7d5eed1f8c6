#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariantMap>
#include <QtGlobal>
#include <optional>

namespace plumloft {

// One pause or block screen: what it is for, how long the pause and the unlock last, today's opens against
// the daily goal, the streak, and the exercise and password settings of the group behind it. Made by the
// blocking engine (and by the Kivo engine for its verdicts), shown by the block window, sent as JSON to the
// block page and the browser extension, and carried in notifications under "pauseConfig".
//
// It lives with the browser side because both the engine and the browser side (watcher, WebSocket server)
// use it, and the engine already depends on the browser side. A plain value.
struct PauseConfig {
    // A screen is due; a record with false shows nothing.
    bool activePause = false;
    QString name;
    QString bundleId;
    qint64 pauseTimeSeconds = 0;
    qint64 unlockTimeSeconds = 0;
    // Upper-case UUID text of the deciding group (a Kivo's id for a Kivo verdict).
    QString groupId;
    QString message;
    qint64 todaysOpens = 0;
    qint64 dailyOpenGoal = 0;
    // The screen blocks outright: a strict window, or the goal reached by a group that blocks after it.
    bool blocked = false;
    // A strict window of the group is on.
    bool isFullBlock = false;
    qint64 streak = 0;
    qint64 alternativeExerciseIndex = 0;
    qint64 breathingTimeIndex = 0;
    qint64 passwordNumberIndex = 0;
    qint64 customPasswordCount = 0;
    bool passwordIncreasePerOpen = false;
    bool hideStreaks = false;
    // The winning website rule's pattern (website road only).
    std::optional<QString> patternURL;
    std::optional<QString> ruleType;

    bool operator==(const PauseConfig&) const = default;

    // Every field under its own name; the two optional ones only when present.
    QJsonObject toJson() const;
    // Compact JSON with the keys in field order (the order peers see on the wire).
    QByteArray toJsonBytes() const;
    // Strict: every key but "patternURL" and "ruleType" must be present with its JSON type (integers whole);
    // those two may be missing or null. Unknown keys are ignored.
    static std::optional<PauseConfig> fromJson(const QJsonObject& object, QString* error = nullptr);

    // One entry per field, absent optionals as null values: the properties of the pause analytics events.
    QVariantMap analyticsProperties() const;
};

}  // namespace plumloft

Q_DECLARE_METATYPE(plumloft::PauseConfig)
