#include "shared-core/regular_expression.h"

#include <algorithm>

namespace plumloft {

namespace {

bool isHexDigits(QStringView text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); });
}

// The rule packs' dialect writes a code point as \uhhhh or \Uhhhhhhhh; our engine spells both \x{...}.
// Everything else passes unchanged, including an escaped backslash and text quoted between \Q and \E.
QString translatedEscapes(const QString& pattern) {
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != u'\\' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        const QChar next = pattern[i + 1];
        if (next == u'Q') {
            const qsizetype end = pattern.indexOf(QLatin1String("\\E"), i + 2);
            const qsizetype stop = end < 0 ? pattern.size() : end + 2;
            out += QStringView(pattern).mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        const qsizetype digits = next == u'u' ? 4 : next == u'U' ? 8 : 0;
        if (digits > 0 && i + 2 + digits <= pattern.size() && isHexDigits(QStringView(pattern).mid(i + 2, digits))) {
            out += QLatin1String("\\x{");
            out += QStringView(pattern).mid(i + 2, digits);
            out += QLatin1Char('}');
            i += 1 + digits;
            continue;
        }
        out += pattern[i];
        out += next;
        ++i;
    }
    return out;
}

}  // namespace

std::optional<RegularExpression> RegularExpression::compile(const QString& pattern) {
    // Every Unicode line end (not only LF) stops "." and may stand before a final "$", as in the packs' dialect.
    QRegularExpression re(QStringLiteral("(*ANY)") + translatedEscapes(pattern), QRegularExpression::UseUnicodePropertiesOption);
    if (!re.isValid()) {
        return std::nullopt;
    }
    re.optimize();
    return RegularExpression(std::move(re), pattern);
}

bool RegularExpression::matches(const QString& text) const {
    return re_.match(text).hasMatch();
}

QString RegularExpression::expand(const QRegularExpressionMatch& match, const QString& replacementTemplate) const {
    const int groups = re_.captureCount();
    QString out;
    for (int i = 0; i < replacementTemplate.size(); ++i) {
        const QChar c = replacementTemplate[i];
        if (c == u'\\' && i + 1 < replacementTemplate.size()) {
            out += replacementTemplate[++i];
            continue;
        }
        if (c == u'$' && i + 1 < replacementTemplate.size() && replacementTemplate[i + 1].isDigit() &&
            replacementTemplate[i + 1].unicode() < 0x80) {
            // Take digits while the number still names a group: with 12 groups "$13" is group 1 then "3".
            int group = replacementTemplate[i + 1].unicode() - '0';
            int j = i + 2;
            while (j < replacementTemplate.size() && replacementTemplate[j].unicode() >= '0' &&
                   replacementTemplate[j].unicode() <= '9') {
                const int longer = group * 10 + (replacementTemplate[j].unicode() - '0');
                if (longer > groups) {
                    break;
                }
                group = longer;
                ++j;
            }
            if (group <= groups) {
                out += match.captured(group);
            }
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

QString RegularExpression::replacingMatches(const QString& text, const QString& replacementTemplate) const {
    QString out;
    qsizetype last = 0;
    auto it = re_.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(text).mid(last, match.capturedStart() - last);
        out += expand(match, replacementTemplate);
        last = match.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

QString RegularExpression::escapedTemplate(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\' || c == u'$') {
            out += u'\\';
        }
        out += c;
    }
    return out;
}

}  // namespace plumloft
