#include "shared-core/content_rule_list_builder.h"

#include "shared-contracts/ordered_json.h"

namespace plumloft::ContentRuleListBuilder {
namespace {

constexpr quint64 kOffsetBasis = 0xcbf29ce484222325ULL;
constexpr quint64 kPrime = 0x100000001b3ULL;
constexpr unsigned char kSeparator = 0x1f;
const QString kImageMarker = QStringLiteral("+img");

OrderedJson blockRule(const QString& urlFilter, const std::optional<QString>& resourceType) {
    OrderedJson trigger = OrderedJson::object();
    trigger.insert(QStringLiteral("url-filter"), urlFilter);
    if (resourceType) {
        trigger.insert(QStringLiteral("resource-type"), OrderedJson::stringArray({*resourceType}));
    }
    return OrderedJson::object()
        .insert(QStringLiteral("trigger"), trigger)
        .insert(QStringLiteral("action"), OrderedJson::object().insert(QStringLiteral("type"), QStringLiteral("block")));
}

}  // namespace

std::optional<QString> rulesJSON(const SocialSiteRulePack& pack) {
    if (pack.urlBlock.empty() && !pack.blocksImages) {
        return std::nullopt;
    }
    OrderedJson rules = OrderedJson::array();
    // The entries are already patterns in the blocker's dialect: no escaping, no anchoring.
    for (const QString& pattern : pack.urlBlock) {
        rules.append(blockRule(pattern, std::nullopt));
    }
    if (pack.blocksImages) {
        rules.append(blockRule(QStringLiteral(".*"), QStringLiteral("image")));
    }
    const auto bytes = rules.serialized({.sortedKeys = true, .escapeSlashes = true});
    if (!bytes) {
        return std::nullopt;
    }
    return QString::fromUtf8(*bytes);
}

QString fingerprint(const std::vector<QString>& texts) {
    quint64 hash = kOffsetBasis;
    const auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= kPrime;  // wraps modulo 2^64, as FNV intends
    };
    for (const QString& text : texts) {
        for (const char c : text.toUtf8()) {
            mix(static_cast<unsigned char>(c));
        }
        mix(kSeparator);
    }
    return QString::number(hash, 16);
}

QString ruleListIdentifier(const SocialSiteRulePack& pack) {
    std::vector<QString> inputs = pack.urlBlock;
    if (pack.blocksImages) {
        inputs.push_back(kImageMarker);
    }
    return identifierPrefix + pack.id + QStringLiteral("-v") + QString::number(pack.packVersion) + QLatin1Char('-') +
           fingerprint(inputs);
}

}  // namespace plumloft::ContentRuleListBuilder
