#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace plumloft {

// Texts that the phone side compares "as Unicode text": canonically equivalent strings (a precomposed é and
// e followed by a combining acute) are equal; letter case still matters.
bool canonicallyEqual(const QString& a, const QString& b);
bool canonicallyEqual(const std::vector<QString>& a, const std::vector<QString>& b);
// Two absent texts are equal; an absent text never equals a present one.
bool canonicallyEqual(const std::optional<QString>& a, const std::optional<QString>& b);
// Order by Unicode scalar values after NFC normalisation; for ASCII this is byte order.
bool canonicallyLess(const QString& a, const QString& b);
// The NFC form, used as a key where canonically equivalent texts must meet.
QString canonicalKey(const QString& text);

}  // namespace plumloft
