#include "shared-contracts/canonical_text.h"

#include <QList>
#include <algorithm>

namespace plumloft {
namespace {

bool isAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

QString canonicalKey(const QString& text) {
    // Skipping the normaliser for ASCII keeps the common case cheap; ASCII is already in every normal form.
    return isAscii(text) ? text : text.normalized(QString::NormalizationForm_C);
}

bool canonicallyEqual(const QString& a, const QString& b) {
    if (a == b) {
        return true;
    }
    if (isAscii(a) && isAscii(b)) {
        return false;
    }
    return canonicalKey(a) == canonicalKey(b);
}

bool canonicallyEqual(const std::vector<QString>& a, const std::vector<QString>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const QString& x, const QString& y) { return canonicallyEqual(x, y); });
}

bool canonicallyEqual(const std::optional<QString>& a, const std::optional<QString>& b) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    return !a || canonicallyEqual(*a, *b);
}

bool canonicallyLess(const QString& a, const QString& b) {
    const QString x = canonicalKey(a);
    const QString y = canonicalKey(b);
    // UTF-16 order differs from scalar order only above the surrogates; compare scalars explicitly.
    const auto xs = x.toUcs4();
    const auto ys = y.toUcs4();
    return std::lexicographical_compare(xs.begin(), xs.end(), ys.begin(), ys.end());
}

}  // namespace plumloft
