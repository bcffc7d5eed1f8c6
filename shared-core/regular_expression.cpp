#include "shared-core/regular_expression.h"

namespace plumloft {

std::optional<RegularExpression> RegularExpression::compile(const QString& pattern) {
    QRegularExpression re(pattern, QRegularExpression::UseUnicodePropertiesOption);
    if (!re.isValid()) {
        return std::nullopt;
    }
    re.optimize();
    return RegularExpression(std::move(re));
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
