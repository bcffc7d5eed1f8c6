#include "shared-contracts/ordered_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shared-contracts/testing/qt_printers.h"

namespace plumloft {
namespace {

TEST(OrderedJsonTest, KeepsInsertionOrderUnlessSortedKeysAreAsked) {
    OrderedJson json = OrderedJson::object();
    json.insert("zeta", 1).insert("alpha", true).insert("mid", "x");
    EXPECT_EQ(json.serialized().value(), QByteArray(R"({"zeta":1,"alpha":true,"mid":"x"})"));
    EXPECT_EQ(json.serialized({.sortedKeys = true}).value(), QByteArray(R"({"alpha":true,"mid":"x","zeta":1})"));
}

TEST(OrderedJsonTest, ReplacingAKeyKeepsItsPlace) {
    OrderedJson json = OrderedJson::object();
    json.insert("a", 1).insert("b", 2).insert("a", 3);
    EXPECT_EQ(json.serialized().value(), QByteArray(R"({"a":3,"b":2})"));
}

TEST(OrderedJsonTest, EscapesWhatJsonRequiresAndSlashesOnRequest) {
    const OrderedJson text(QString::fromUtf8("a/b \"q\" \\ \n\t\x01 é"));
    EXPECT_EQ(text.serialized().value(), QByteArray("\"a/b \\\"q\\\" \\\\ \\n\\t\\u0001 \xc3\xa9\""));
    EXPECT_EQ(text.serialized({.escapeSlashes = true}).value(), QByteArray("\"a\\/b \\\"q\\\" \\\\ \\n\\t\\u0001 \xc3\xa9\""));
}

TEST(OrderedJsonTest, RefusesNumbersThatJsonCannotHold) {
    // Writing null instead would produce a document its reader refuses later.
    for (const double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        OrderedJson json = OrderedJson::object();
        json.insert("ok", 1.5).insert("nested", OrderedJson::array().append(bad));
        EXPECT_FALSE(json.serialized().has_value());
        EXPECT_FALSE(json.isEncodable());
    }
    EXPECT_EQ(OrderedJson(1.5).serialized().value(), QByteArray("1.5"));
}

TEST(OrderedJsonTest, IntegersStayExact) {
    const qint64 big = std::numeric_limits<qint64>::max();
    EXPECT_EQ(OrderedJson(big).serialized().value(), QByteArray("9223372036854775807"));
    EXPECT_EQ(OrderedJson(big).toQJsonValue().toInteger(), big);
}

}  // namespace
}  // namespace plumloft
