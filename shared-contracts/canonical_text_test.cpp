#include "shared-contracts/canonical_text.h"

#include <gtest/gtest.h>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

const QString kComposed = QString::fromUtf8("caf\xc3\xa9");     // é as one code point
const QString kDecomposed = QString::fromUtf8("cafe\xcc\x81");  // e + combining acute

TEST(CanonicalTextTest, CanonicallyEquivalentTextsAreEqualButCaseMatters) {
    EXPECT_TRUE(canonicallyEqual(kComposed, kDecomposed));
    EXPECT_FALSE(canonicallyEqual(QStringLiteral("abc"), QStringLiteral("ABC")));
    EXPECT_TRUE(canonicallyEqual(std::optional<QString>(), std::optional<QString>()));
    EXPECT_FALSE(canonicallyEqual(std::optional<QString>(QString()), std::optional<QString>()));
    EXPECT_EQ(canonicalKey(kComposed), canonicalKey(kDecomposed));
}

TEST(CanonicalTextTest, OrdersByScalarValues) {
    EXPECT_TRUE(canonicallyLess(QStringLiteral("B"), QStringLiteral("a")));
    EXPECT_FALSE(canonicallyLess(kComposed, kDecomposed));
    EXPECT_FALSE(canonicallyLess(kDecomposed, kComposed));
    // U+FF5E sorts below U+1F600 by scalar value although its UTF-16 unit is larger than the surrogate.
    EXPECT_TRUE(canonicallyLess(QString(QChar(0xFF5E)), QString::fromUcs4(U"\U0001F600")));
}

}  // namespace
}  // namespace plumloft
