#include "shared-core/rule_change_ledger.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

using RuleChangeLedger::Field;

TEST(RuleChangeLedgerTest, DirectionRules) {
    struct Case {
        Field field;
        qint64 from;
        qint64 to;
        RuleChangeDirection expected;
    };
    const auto T = RuleChangeDirection::tighter;
    const auto L = RuleChangeDirection::looser;
    const auto N = RuleChangeDirection::neutral;
    const Case cases[] = {
        {Field::stakesTimeLimit, 0, 30, T},  {Field::stakesTimeLimit, 30, 0, L},  {Field::stakesTimeLimit, 30, 45, L},
        {Field::stakesTimeLimit, 45, 30, T}, {Field::gateUnlockTime, 5, 10, L},   {Field::gateUnlockTime, 10, 5, T},
        {Field::gatePauseTime, 5, 10, T},    {Field::gatePauseTime, 10, 5, L},    {Field::conditionEnabled, 1, 0, L},
        {Field::conditionEnabled, 0, 1, T},  {Field::subjectAdultSites, 1, 2, N}, {Field::stakesOpensGoal, 0, 5, T},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RuleChangeLedger::direction(c.field, c.from, c.to), c.expected)
            << RuleChangeLedger::rawKey(c.field).toStdString() << " " << c.from << "->" << c.to;
    }
    EXPECT_EQ(RuleChangeLedger::allFields().size(), 13u);
    EXPECT_EQ(RuleChangeLedger::fieldFromRawKey("destination.trimly_linked"), Field::destinationTrimlyLinked);
    EXPECT_EQ(RuleChangeLedger::fieldFromRawKey("Gate.pause_time"), std::nullopt);
    EXPECT_EQ(ruleChangeDirectionFromRawValue("looser"), RuleChangeDirection::looser);
    EXPECT_EQ(ruleChangeDirectionFromRawValue("Looser"), std::nullopt);
}

RuleFingerprint fingerprint(std::map<QString, RuleGroupPrint> groups, std::map<QString, qint64> globals, qint64 schema = 3) {
    return {schema, std::move(groups), std::move(globals)};
}

TEST(RuleChangeLedgerTest, DiffReportsGroupsByKeyThenGlobals) {
    const auto previous =
        fingerprint({{"b", {"strict", {{"subject.app_count", 2}, {"gate.pause_time", 5}}}},
                     {"a", {"pause", {{"subject.app_count", 1}, {"stakes.time_limit", 30}, {"unknown.key", 1}}}},
                     {"gone", {"pause", {{"subject.app_count", 1}, {"gate.pause_time", 1}}}},
                     {"empty", {"pause", {{"subject.app_count", 0}, {"subject.adult_sites", 0}, {"gate.pause_time", 1}}}},
                     {"adult", {"pause", {{"subject.app_count", 0}, {"subject.adult_sites", 1}, {"gate.pause_time", 1}}}}},
                    {{"stakes.seal", 1}, {"gate.exercise", 0}});
    const auto current = fingerprint(
        {{"b", {"strict", {{"subject.app_count", 2}, {"gate.pause_time", 10}}}},
         {"a", {"hard", {{"subject.app_count", 1}, {"stakes.time_limit", 0}, {"unknown.key", 9}, {"gate.exercise", 1}}}},
         {"new", {"pause", {{"subject.app_count", 4}}}},
         {"empty", {"pause", {{"subject.app_count", 0}, {"subject.adult_sites", 0}, {"gate.pause_time", 9}}}},
         {"adult", {"pause", {{"subject.app_count", 0}, {"subject.adult_sites", 1}, {"gate.pause_time", 9}}}}},
        {{"stakes.seal", 0}, {"gate.exercise", 0}});
    const std::vector<RuleChange> expected = {
        {"stakes.time_limit", 30, 0, RuleChangeDirection::looser, QString("hard")},
        {"gate.pause_time", 1, 9, RuleChangeDirection::tighter, QString("pause")},
        {"gate.pause_time", 5, 10, RuleChangeDirection::tighter, QString("strict")},
        {"stakes.seal", 1, 0, RuleChangeDirection::looser, std::nullopt},
    };
    EXPECT_EQ(RuleChangeLedger::diff(previous, current), expected);
    EXPECT_TRUE(RuleChangeLedger::diff(previous, previous).empty());
    EXPECT_TRUE(RuleChangeLedger::diff(previous, fingerprint(current.groups, current.globals, 4)).empty());
}

TEST(RuleFingerprintTest, JsonIsStrict) {
    const auto decode = [](const char* text, QString* error = nullptr) {
        return RuleFingerprint::fromJson(QJsonDocument::fromJson(text).object(), error);
    };
    const auto good = decode(R"({"schema":3,"groups":{"g":{"mode":"pause","fields":{"gate.pause_time":5}}},"globals":{},"x":1})");
    ASSERT_TRUE(good);
    EXPECT_EQ(good->groups.at("g").fields.at("gate.pause_time"), 5);
    EXPECT_EQ(RuleFingerprint::fromJson(good->toJson().toQJsonValue().toObject()), good);

    QString error;
    EXPECT_FALSE(decode(R"({"schema":3,"groups":{}})", &error));
    EXPECT_TRUE(error.contains("globals"));
    EXPECT_FALSE(decode(R"({"schema":3,"groups":{"g":{"mode":"pause"}},"globals":{}})", &error));
    EXPECT_TRUE(error.contains("fields"));
    EXPECT_FALSE(decode(R"({"schema":3,"groups":{"g":{"mode":1,"fields":{}}},"globals":{}})"));
    EXPECT_FALSE(decode(R"({"schema":3,"groups":{},"globals":{"a":"1"}})"));
    EXPECT_FALSE(decode(R"({"groups":{},"globals":{}})"));
}

}  // namespace
}  // namespace plumloft
