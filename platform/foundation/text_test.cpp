#include "platform/foundation/text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <tuple>

#include "platform/foundation/uuid.h"

namespace plumloft {
namespace {

TEST(TextTest, UserPerceivedLengthCountsGraphemeClusters) {
    const std::pair<const char*, int> cases[] = {
        {"", 0},
        {"abc", 3},
        {"e\xCC\x81", 1},
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", 1},
        {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB!", 2},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(text::userPerceivedLength(QString::fromUtf8(input)), expected) << input;
    }
}

TEST(TextTest, LeadingCharactersNeverSplitOne) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"abcdef", 3, "abc"},
        {"ab", 5, "ab"},
        {"abc", 0, ""},
        {"e\u0301e\u0301e\u0301", 2, "e\u0301e\u0301"},
        {"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7x", 1, "\U0001F1E9\U0001F1EA"},
    };
    for (const auto& [input, count, expected] : cases) {
        EXPECT_EQ(text::leadingUserPerceivedCharacters(QString::fromUtf8(input), count), QString::fromUtf8(expected)) << input;
    }
}

TEST(TextTest, LowercasingDoesNotDependOnTheLocale) {
    EXPECT_EQ(text::lowercased(QStringLiteral("WWW.EXAMPLE.COM")), QStringLiteral("www.example.com"));
    EXPECT_EQ(text::lowercased(QStringLiteral("I")), QStringLiteral("i"));
    EXPECT_EQ(text::lowercased(QStringLiteral("ÄÖÜ")), QStringLiteral("äöü"));
}

TEST(TextTest, DoubleDescriptionIsShortestWithPointZero) {
    const std::pair<double, const char*> cases[] = {{2.0, "2.0"}, {0.5, "0.5"}, {0.1, "0.1"}, {-3.0, "-3.0"}, {1e16, "1e+16"}};
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(text::doubleDescription(value), QString::fromLatin1(expected));
    }
}

TEST(UuidTest, CanonicalFormIsUpperCaseWithoutBraces) {
    const auto uuid = uuidFromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
    ASSERT_TRUE(uuid.has_value());
    EXPECT_EQ(uuidString(*uuid), QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(uuidFromString(QStringLiteral("{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}")), std::nullopt);
    EXPECT_EQ(uuidFromString(QStringLiteral("not-a-uuid-not-a-uuid-not-a-uuid-xxx")), std::nullopt);
    EXPECT_NE(makeUuid(), makeUuid());
}

}  // namespace
}  // namespace plumloft
