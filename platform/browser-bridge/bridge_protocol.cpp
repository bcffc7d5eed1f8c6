#include "platform/browser-bridge/bridge_protocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <array>

namespace plumloft::BridgeProtocol {
namespace {

struct KnownBrand {
    const char* brand;
    const char* bundleId;
};

// Brands as browsers report them (navigator.userAgentData in Chromium browsers, getBrowserInfo in Firefox).
// More specific brands first: a Chrome also reports "Chromium".
constexpr std::array kKnownBrands = {
    KnownBrand{"Google Chrome", "com.google.Chrome"}, KnownBrand{"Microsoft Edge", "com.microsoft.edgemac"},
    KnownBrand{"Brave", "com.brave.Browser"},         KnownBrand{"Opera GX", "com.operasoftware.OperaGX"},
    KnownBrand{"Opera", "com.operasoftware.Opera"},   KnownBrand{"Vivaldi", "com.vivaldi.Vivaldi"},
    KnownBrand{"Helium", "net.imput.helium"},         KnownBrand{"Ecosia", "org.ecosia.browser"},
    KnownBrand{"Firefox", "org.mozilla.firefox"},     KnownBrand{"Chromium", "com.google.Chrome"},
};

bool readString(const QJsonObject& object, const char* key, QString& out, QString& error, bool required) {
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        if (required) {
            error = QStringLiteral("\"%1\" is missing").arg(QLatin1String(key));
            return false;
        }
        return true;
    }
    if (!value.isString()) {
        error = QStringLiteral("\"%1\" is not a string").arg(QLatin1String(key));
        return false;
    }
    out = value.toString();
    return true;
}

std::optional<Message> fail(QString* error, const QString& reason) {
    if (error) {
        *error = reason;
    }
    return std::nullopt;
}

}  // namespace

bool isBridgeType(const QString& type) {
    return type == QLatin1String(kHello) || type == QLatin1String(kTab) || type == QLatin1String(kResult);
}

std::optional<Message> parse(const QJsonObject& object, QString* error) {
    const QString type = object.value(QStringLiteral("type")).toString();
    QString problem;
    if (type == QLatin1String(kHello)) {
        const QJsonValue browser = object.value(QStringLiteral("browser"));
        if (!browser.isObject()) {
            return fail(error, QStringLiteral("\"browser\" is not an object"));
        }
        const QJsonObject fields = browser.toObject();
        Hello hello;
        if (!readString(fields, "name", hello.name, problem, false) ||
            !readString(fields, "version", hello.version, problem, false)) {
            return fail(error, problem);
        }
        const QJsonValue brands = fields.value(QStringLiteral("brands"));
        if (brands.isArray()) {
            for (const QJsonValue& brand : brands.toArray()) {
                if (brand.isString()) {
                    hello.brands << brand.toString();
                }
            }
        } else if (!brands.isUndefined() && !brands.isNull()) {
            return fail(error, QStringLiteral("\"brands\" is not a list"));
        }
        return hello;
    }
    if (type == QLatin1String(kTab)) {
        TabReport report;
        const QJsonValue focused = object.value(QStringLiteral("focused"));
        if (!focused.isBool()) {
            return fail(error, QStringLiteral("\"focused\" is not a boolean"));
        }
        report.focused = focused.toBool();
        if (!readString(object, "url", report.url, problem, report.focused) ||
            !readString(object, "title", report.title, problem, false)) {
            return fail(error, problem);
        }
        return report;
    }
    if (type == QLatin1String(kResult)) {
        Result result;
        const QJsonValue id = object.value(QStringLiteral("id"));
        const double number = id.toDouble(-1);
        if (!id.isDouble() || number < 1 || number > 9007199254740991.0 ||
            number != static_cast<double>(static_cast<uint64_t>(number))) {
            return fail(error, QStringLiteral("\"id\" is not a request number"));
        }
        result.id = static_cast<uint64_t>(number);
        const QJsonValue ok = object.value(QStringLiteral("ok"));
        if (!ok.isBool()) {
            return fail(error, QStringLiteral("\"ok\" is not a boolean"));
        }
        result.ok = ok.toBool();
        if (!readString(object, "text", result.text, problem, false) ||
            !readString(object, "error", result.error, problem, false)) {
            return fail(error, problem);
        }
        return result;
    }
    return fail(error, QStringLiteral("not a bridge message"));
}

QByteArray request(uint64_t id, const QString& operation, const QVariantMap& arguments) {
    const QJsonObject body{{QStringLiteral("id"), static_cast<qint64>(id)},
                           {QStringLiteral("operation"), operation},
                           {QStringLiteral("arguments"), QJsonObject::fromVariantMap(arguments)}};
    return QJsonDocument(QJsonObject{{QStringLiteral("bridgeRequest"), body}}).toJson(QJsonDocument::Compact);
}

std::optional<QString> bundleIdForBrowser(const Hello& hello) {
    for (const KnownBrand& known : kKnownBrands) {
        const QLatin1String brand(known.brand);
        if (hello.brands.contains(brand) || hello.name == brand) {
            return QString::fromLatin1(known.bundleId);
        }
    }
    return std::nullopt;
}

}  // namespace plumloft::BridgeProtocol
