#include "platform/foundation/text.h"

#include <QTextBoundaryFinder>
#include <charconv>
#include <cmath>

namespace plumloft::text {

int userPerceivedLength(const QString& text) {
    if (text.isEmpty()) {
        return 0;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}

QString leadingUserPerceivedCharacters(const QString& text, int count) {
    if (count <= 0) {
        return {};
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    qsizetype end = 0;
    while (taken < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next == -1) {
            return text;
        }
        end = next;
        ++taken;
    }
    return text.left(end);
}

QString lowercased(const QString& text) {
    // QString::toLower applies the locale-independent Unicode mapping.
    return text.toLower();
}

QString trimmed(const QString& text) {
    return text.trimmed();
}

QString doubleDescription(double value) {
    if (std::isnan(value)) {
        return QStringLiteral("nan");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    }
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString out = QString::fromLatin1(buffer, static_cast<int>(result.ptr - buffer));
    if (!out.contains(u'.') && !out.contains(u'e')) {
        out += QStringLiteral(".0");
    }
    return out;
}

}  // namespace plumloft::text
