#pragma once

#include <QRegularExpression>
#include <QString>
#include <optional>

namespace plumloft {

// A compiled pattern with the matching and replacement rules that rule packs are written for: no options
// (case-sensitive, unanchored, "." stops at line ends, ^ and $ at the ends of the whole text), Unicode-aware
// classes, and templates where "$n" names a capture group (as many digits as still name an existing group)
// and a backslash makes the next character literal.
class RegularExpression {
public:
    // Absent when the pattern does not compile; callers skip such rules silently.
    static std::optional<RegularExpression> compile(const QString& pattern);

    const QString& pattern() const { return pattern_; }
    // True when the pattern matches anywhere in `text`.
    bool matches(const QString& text) const;
    // `text` with every non-overlapping match replaced by the expanded template.
    QString replacingMatches(const QString& text, const QString& replacementTemplate) const;
    // `text` made safe for use as a template: it then stands for itself.
    static QString escapedTemplate(const QString& text);

private:
    RegularExpression(QRegularExpression re, QString pattern) : re_(std::move(re)), pattern_(std::move(pattern)) {}
    QString expand(const QRegularExpressionMatch& match, const QString& replacementTemplate) const;

    QRegularExpression re_;
    QString pattern_;
};

}  // namespace plumloft
