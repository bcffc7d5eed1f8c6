#include "shared-contracts/social_account_list.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

std::vector<SocialAccount> slots(std::initializer_list<const char*> labels) {
    std::vector<SocialAccount> out;
    int i = 0;
    for (const char* label : labels) {
        out.emplace_back(QString::number(i++), QString::fromUtf8(label), std::nullopt);
    }
    return out;
}

TEST(SocialAccountListTest, NextLabelTakesTheSmallestFreeNumber) {
    struct Case {
        std::vector<SocialAccount> accounts;
        const char* expected;
    };
    const Case cases[] = {
        {slots({}), "Account 1"},
        {slots({"Account 1", "Work", "Account 3"}), "Account 2"},
        {slots({"Account 1", "Account 2"}), "Account 3"},
        {slots({"  Account   2  ", "Account 1"}), "Account 3"},
        {slots({"Account 02", "Account 1"}), "Account 3"},
        {slots({"account 1"}), "Account 1"},
        {slots({"Account 1 (old)"}), "Account 1"},
        {slots({"Account one"}), "Account 1"},
        {slots({"Account\t1"}), "Account 1"},
        {slots({"Account 99999999999999999999"}), "Account 1"},
        {slots({"Account 0", "Account -4", "Account +1"}), "Account 2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SocialAccountList::nextLabel(c.accounts), c.expected);
    }
}

TEST(SocialAccountListTest, LimitAndDefaultSlot) {
    std::vector<SocialAccount> nine = slots({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    EXPECT_TRUE(SocialAccountList::canAddAccount(nine));
    nine.emplace_back("x", "10", std::nullopt);
    EXPECT_FALSE(SocialAccountList::canAddAccount(nine));
    EXPECT_EQ(SocialAccountList::nextLabel(nine), "Account 1");

    const auto seeded = SocialAccountList::ensuringDefault({}, "default-id");
    ASSERT_EQ(seeded.size(), 1u);
    EXPECT_EQ(seeded[0], SocialAccount("default-id", "Account 1", std::nullopt));
    EXPECT_EQ(SocialAccountList::ensuringDefault(nine, "y"), nine);
}

TEST(SocialAccountTest, JsonLeavesAnAbsentStoreOutAndDecodesLeniently) {
    const SocialAccount plain("a", "Account 1", std::nullopt);
    EXPECT_EQ(plain.toJson().serialized().value(), QByteArray(R"({"id":"a","label":"Account 1"})"));
    const SocialAccount own("b", "Work", QString("store-1"));
    EXPECT_EQ(SocialAccount::fromJson(own.toJson().toQJsonValue().toObject()), own);

    const auto empty = SocialAccount::fromJson(QJsonObject());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->id().isEmpty());
    EXPECT_TRUE(empty->usesDefaultStore());
    QString error;
    EXPECT_FALSE(SocialAccount::fromJson(QJsonDocument::fromJson(R"({"storeID": 4})").object(), &error));
    EXPECT_TRUE(error.contains("storeID"));
}

}  // namespace
}  // namespace plumloft
