#include "PlumLoft/browser/pause_config.h"

#include <QJsonValue>

#include "platform/foundation/json.h"

namespace plumloft {
namespace {

// The JSON escaping of RFC 8259 for one string: quotes, backslashes and control characters; everything else
// is written as UTF-8.
void appendJsonString(QByteArray& out, const QString& text) {
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (byte < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

class OrderedWriter {
public:
    void key(const char* name) {
        out_ += first_ ? "{\"" : ",\"";
        first_ = false;
        out_ += name;
        out_ += "\":";
    }
    void boolean(const char* name, bool value) {
        key(name);
        out_ += value ? "true" : "false";
    }
    void integer(const char* name, qint64 value) {
        key(name);
        out_ += QByteArray::number(value);
    }
    void string(const char* name, const QString& value) {
        key(name);
        appendJsonString(out_, value);
    }
    QByteArray finish() {
        out_ += first_ ? "{}" : "}";
        return out_;
    }

private:
    QByteArray out_;
    bool first_ = true;
};

}  // namespace

QJsonObject PauseConfig::toJson() const {
    QJsonObject object{
        {QStringLiteral("activePause"), activePause},
        {QStringLiteral("name"), name},
        {QStringLiteral("bundleId"), bundleId},
        {QStringLiteral("pauseTimeSeconds"), pauseTimeSeconds},
        {QStringLiteral("unlockTimeSeconds"), unlockTimeSeconds},
        {QStringLiteral("groupId"), groupId},
        {QStringLiteral("message"), message},
        {QStringLiteral("todaysOpens"), todaysOpens},
        {QStringLiteral("dailyOpenGoal"), dailyOpenGoal},
        {QStringLiteral("blocked"), blocked},
        {QStringLiteral("isFullBlock"), isFullBlock},
        {QStringLiteral("streak"), streak},
        {QStringLiteral("alternativeExerciseIndex"), alternativeExerciseIndex},
        {QStringLiteral("breathingTimeIndex"), breathingTimeIndex},
        {QStringLiteral("passwordNumberIndex"), passwordNumberIndex},
        {QStringLiteral("customPasswordCount"), customPasswordCount},
        {QStringLiteral("passwordIncreasePerOpen"), passwordIncreasePerOpen},
        {QStringLiteral("hideStreaks"), hideStreaks},
    };
    json::putOptional(object, QStringLiteral("patternURL"), patternURL);
    json::putOptional(object, QStringLiteral("ruleType"), ruleType);
    return object;
}

QByteArray PauseConfig::toJsonBytes() const {
    OrderedWriter writer;
    writer.boolean("activePause", activePause);
    writer.string("name", name);
    writer.string("bundleId", bundleId);
    writer.integer("pauseTimeSeconds", pauseTimeSeconds);
    writer.integer("unlockTimeSeconds", unlockTimeSeconds);
    writer.string("groupId", groupId);
    writer.string("message", message);
    writer.integer("todaysOpens", todaysOpens);
    writer.integer("dailyOpenGoal", dailyOpenGoal);
    writer.boolean("blocked", blocked);
    writer.boolean("isFullBlock", isFullBlock);
    writer.integer("streak", streak);
    writer.integer("alternativeExerciseIndex", alternativeExerciseIndex);
    writer.integer("breathingTimeIndex", breathingTimeIndex);
    writer.integer("passwordNumberIndex", passwordNumberIndex);
    writer.integer("customPasswordCount", customPasswordCount);
    writer.boolean("passwordIncreasePerOpen", passwordIncreasePerOpen);
    writer.boolean("hideStreaks", hideStreaks);
    if (patternURL) {
        writer.string("patternURL", *patternURL);
    }
    if (ruleType) {
        writer.string("ruleType", *ruleType);
    }
    return writer.finish();
}

std::optional<PauseConfig> PauseConfig::fromJson(const QJsonObject& object, QString* error) {
    json::Reader reader(object);
    PauseConfig config;
    config.activePause = reader.requiredBoolean(QStringLiteral("activePause"));
    config.name = reader.requiredString(QStringLiteral("name"));
    config.bundleId = reader.requiredString(QStringLiteral("bundleId"));
    config.pauseTimeSeconds = reader.requiredInt64(QStringLiteral("pauseTimeSeconds"));
    config.unlockTimeSeconds = reader.requiredInt64(QStringLiteral("unlockTimeSeconds"));
    config.groupId = reader.requiredString(QStringLiteral("groupId"));
    config.message = reader.requiredString(QStringLiteral("message"));
    config.todaysOpens = reader.requiredInt64(QStringLiteral("todaysOpens"));
    config.dailyOpenGoal = reader.requiredInt64(QStringLiteral("dailyOpenGoal"));
    config.blocked = reader.requiredBoolean(QStringLiteral("blocked"));
    config.isFullBlock = reader.requiredBoolean(QStringLiteral("isFullBlock"));
    config.streak = reader.requiredInt64(QStringLiteral("streak"));
    config.alternativeExerciseIndex = reader.requiredInt64(QStringLiteral("alternativeExerciseIndex"));
    config.breathingTimeIndex = reader.requiredInt64(QStringLiteral("breathingTimeIndex"));
    config.passwordNumberIndex = reader.requiredInt64(QStringLiteral("passwordNumberIndex"));
    config.customPasswordCount = reader.requiredInt64(QStringLiteral("customPasswordCount"));
    config.passwordIncreasePerOpen = reader.requiredBoolean(QStringLiteral("passwordIncreasePerOpen"));
    config.hideStreaks = reader.requiredBoolean(QStringLiteral("hideStreaks"));
    config.patternURL = reader.optionalString(QStringLiteral("patternURL"));
    config.ruleType = reader.optionalString(QStringLiteral("ruleType"));
    if (!reader.ok()) {
        if (error) {
            *error = reader.error();
        }
        return std::nullopt;
    }
    return config;
}

QVariantMap PauseConfig::analyticsProperties() const {
    // The JSON form's values (Booleans, 64-bit integers, texts), with the absent optionals as nulls.
    QVariantMap properties = toJson().toVariantMap();
    for (const char* optional : {"patternURL", "ruleType"}) {
        properties.insert(QString::fromLatin1(optional),
                          properties.value(QString::fromLatin1(optional), QVariant::fromValue(nullptr)));
    }
    return properties;
}

}  // namespace plumloft
