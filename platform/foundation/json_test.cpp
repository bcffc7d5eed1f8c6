#include "platform/foundation/json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace plumloft {
namespace {

TEST(JsonReaderTest, MissingOrNullGivesTheDefaultAndWrongTypeFails) {
    const auto object = json::parseObject(R"({"name": "Work", "count": null, "flag": "yes"})").value();
    json::Reader reader(object);
    EXPECT_EQ(reader.string(QStringLiteral("name")), QStringLiteral("Work"));
    EXPECT_EQ(reader.int64(QStringLiteral("count"), 7), 7);
    EXPECT_EQ(reader.int64(QStringLiteral("absent"), 3), 3);
    EXPECT_TRUE(reader.ok());
    EXPECT_FALSE(reader.boolean(QStringLiteral("flag")));
    EXPECT_FALSE(reader.ok());
    EXPECT_EQ(reader.error(), QStringLiteral("\"flag\" is not a Boolean"));
}

TEST(JsonReaderTest, IntegersAreExactAndFractionsAreNotIntegers) {
    const auto object =
        json::parseObject(R"({"big": 9007199254740993, "neg": -9223372036854775808, "half": 1.5, "whole": 2.0})").value();
    json::Reader reader(object);
    EXPECT_EQ(reader.int64(QStringLiteral("big")), 9007199254740993LL);
    EXPECT_EQ(reader.int64(QStringLiteral("neg")), INT64_MIN);
    EXPECT_EQ(reader.int64(QStringLiteral("whole")), 2);
    EXPECT_TRUE(reader.ok());
    reader.int64(QStringLiteral("half"));
    EXPECT_FALSE(reader.ok());
}

TEST(JsonReaderTest, RequiredFieldsAndUuids) {
    const auto object = json::parseObject(R"({"id": "e621e1f8-c36c-495a-93fc-0c247a3e6e5f", "bad": "nope"})").value();
    json::Reader reader(object);
    EXPECT_FALSE(reader.requiredUuid(QStringLiteral("id")).isNull());
    EXPECT_TRUE(reader.ok());
    reader.requiredString(QStringLiteral("missing"));
    EXPECT_EQ(reader.error(), QStringLiteral("missing \"missing\""));

    json::Reader second(object);
    second.optionalUuid(QStringLiteral("bad"));
    EXPECT_FALSE(second.ok());
}

TEST(JsonWriterTest, OptionalsAreOmittedWhenAbsentAndDatesUseTheReferenceEpoch) {
    QJsonObject object;
    json::putOptional(object, QStringLiteral("present"), std::optional<QString>(QStringLiteral("x")));
    json::putOptional(object, QStringLiteral("absent"), std::optional<QString>());
    object.insert(QStringLiteral("when"), json::referenceDateValue(Date::fromSecondsSince1970(Date::kReferenceDateOffset + 60)));
    object.insert(QStringLiteral("big"), QJsonValue(qint64(9007199254740993LL)));
    EXPECT_EQ(json::compact(object), QByteArray(R"({"big":9007199254740993,"present":"x","when":60})"));
}

TEST(JsonParseTest, ErrorsNameTheProblem) {
    QString error;
    EXPECT_FALSE(json::parseObject("[1,2]", &error).has_value());
    EXPECT_EQ(error, QStringLiteral("the top level is not an object"));
    EXPECT_FALSE(json::parseObject("{\"a\":", &error).has_value());
    EXPECT_THAT(error.toStdString(), ::testing::HasSubstr("at offset"));
}

}  // namespace
}  // namespace plumloft
