#include "PlumLoft/ui-kit/favicon_page.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <limits>

namespace plumloft::favicon {
namespace {

const QRegularExpression& linkTag() {
    static const QRegularExpression pattern(QStringLiteral("<link\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

QRegularExpression attributePattern(const char* name) {
    return QRegularExpression(QString::fromLatin1(name) + QStringLiteral("\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
                              QRegularExpression::CaseInsensitiveOption);
}

// The first value of the attribute in the tag, as written: double-quoted, else single-quoted, else bare.
std::optional<QString> attribute(const QString& tag, const QRegularExpression& pattern) {
    const QRegularExpressionMatch match = pattern.match(tag);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    for (int group = 1; group <= 3; ++group) {
        if (match.capturedStart(group) >= 0) {
            return match.captured(group);
        }
    }
    return std::nullopt;
}

struct Candidate {
    QUrl url;
    int64_t score;
};

}  // namespace

QString decodePageText(const QByteArray& body) {
    const QByteArray head = body.left(kPageTextBytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(head);
    if (!utf8.hasError()) {
        return text;
    }
    return QString::fromLatin1(head);
}

std::optional<int64_t> parseIconSize(const QString& sizes) {
    const QStringList pieces = sizes.toLower().split(QLatin1Char('x'), Qt::SkipEmptyParts);
    if (pieces.isEmpty()) {
        return std::nullopt;
    }
    const QString& first = pieces.front();
    qsizetype digitsFrom = 0;
    if (first.startsWith(QLatin1Char('+')) || first.startsWith(QLatin1Char('-'))) {
        digitsFrom = 1;
    }
    if (first.size() == digitsFrom) {
        return std::nullopt;
    }
    for (qsizetype i = digitsFrom; i < first.size(); ++i) {
        if (first[i] < QLatin1Char('0') || first[i] > QLatin1Char('9')) {
            return std::nullopt;
        }
    }
    bool ok = false;
    const qlonglong value = first.toLongLong(&ok, 10);
    if (!ok) {
        return std::nullopt;
    }
    return static_cast<int64_t>(value);
}

std::vector<QUrl> parseIconLinks(const QString& page, const QUrl& base) {
    static const QRegularExpression rel = attributePattern("rel");
    static const QRegularExpression href = attributePattern("href");
    static const QRegularExpression type = attributePattern("type");
    static const QRegularExpression sizes = attributePattern("sizes");

    std::vector<Candidate> candidates;
    auto tags = linkTag().globalMatch(page);
    while (tags.hasNext()) {
        const QString tag = tags.next().captured(0);
        const std::optional<QString> relValue = attribute(tag, rel);
        if (!relValue || !relValue->toLower().contains(QLatin1String("icon"))) {
            continue;
        }
        const std::optional<QString> hrefValue = attribute(tag, href);
        if (!hrefValue || hrefValue->toLower().endsWith(QLatin1String(".svg"))) {
            continue;
        }
        if (const auto typeValue = attribute(tag, type); typeValue && typeValue->toLower().contains(QLatin1String("svg"))) {
            continue;
        }
        const QUrl reference(*hrefValue);
        if (!reference.isValid()) {
            continue;
        }
        const QUrl resolved = base.resolved(reference);
        if (!resolved.isValid() || resolved.isEmpty() || resolved.isRelative()) {
            continue;
        }
        int64_t score = 16;
        if (const auto sizesValue = attribute(tag, sizes)) {
            score = parseIconSize(*sizesValue).value_or(16);
        }
        if (relValue->toLower().contains(QLatin1String("apple-touch-icon"))) {
            // Saturates rather than overflowing for an absurd sizes value.
            score = score > std::numeric_limits<int64_t>::max() - 1000 ? std::numeric_limits<int64_t>::max() : score + 1000;
        }
        candidates.push_back({resolved, score});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    std::vector<QUrl> urls;
    urls.reserve(candidates.size());
    for (Candidate& candidate : candidates) {
        urls.push_back(std::move(candidate.url));
    }
    return urls;
}

}  // namespace plumloft::favicon
