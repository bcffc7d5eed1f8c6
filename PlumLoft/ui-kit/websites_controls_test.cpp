#include "PlumLoft/ui-kit/websites_controls.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <cmath>

#include "platform/foundation/manual_run_loop.h"

namespace plumloft {
namespace {

TEST(WebsitesPickerTest, ValueTextAndListHeight) {
    const std::vector<WebsitesOption> options{{0, QStringLiteral("1 minute")}, {3, QStringLiteral("5 minutes")}};
    EXPECT_EQ(websitesPickerValueText(options, 3, std::nullopt), QStringLiteral("5 minutes"));
    EXPECT_EQ(websitesPickerValueText(options, 3, QStringLiteral("Custom")), QStringLiteral("Custom"));
    EXPECT_EQ(websitesPickerValueText(options, 1, std::nullopt), QString()) << "an index no option has";
    EXPECT_EQ(websitesOptionListHeight(3), 106);
    EXPECT_EQ(websitesOptionListHeight(10), 330);
    EXPECT_EQ(websitesOptionListHeight(11), 340);
    EXPECT_EQ(websitesOptionListHeight(40), 340);
}

TEST(WebsitesMenuTest, ItemsAreTaggedInOrderAndRunAfterTheMenuCloses) {
    ManualRunLoop loop;
    std::vector<QString> ran;
    auto item = [&](const char* title, bool enabled = true, bool destructive = false, std::optional<bool> on = std::nullopt) {
        return WebsitesMenuEntry{false,       QString::fromLatin1(title),
                                 on,          enabled,
                                 destructive, [&ran, title] { ran.push_back(QString::fromLatin1(title)); }};
    };
    const WebsitesMenu menu({item("A", true, false, false), WebsitesMenuEntry::separator(), item("B", true, true),
                             WebsitesMenuEntry::separator(), item("C", false, true)});
    const auto& items = menu.items();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].tag, 0);
    EXPECT_TRUE(items[1].isSeparator);
    EXPECT_EQ(items[2].tag, 1);
    EXPECT_EQ(items[4].tag, 2);
    EXPECT_EQ(items[0].isOn, false) << "off state shown";
    EXPECT_EQ(items[2].isOn, std::nullopt) << "no state mark";
    EXPECT_TRUE(items[2].showsDestructive);
    EXPECT_FALSE(items[4].showsDestructive) << "a disabled destructive item keeps its ordinary title";

    menu.runItem(2);
    EXPECT_TRUE(ran.empty()) << "queued, not run inside the menu's tracking";
    loop.runUntilIdle();
    EXPECT_EQ(ran, std::vector<QString>{QStringLiteral("C")});
    menu.runItem(3);
    menu.runItem(-1);
    loop.runUntilIdle();
    EXPECT_EQ(ran.size(), 1u);
}

class NumberFieldTest : public ::testing::Test {
protected:
    int value_ = 5;
    int writes_ = 0;
    WebsitesNumberFieldModel field_{viewkit::Binding<int>([this] { return value_; },
                                                          [this](int v) {
                                                              value_ = v;
                                                              ++writes_;
                                                          }),
                                    1, 998};
};

TEST_F(NumberFieldTest, OnlyDigitsAreKeptAndTheValueStaysInRange) {
    field_.showValue();
    EXPECT_EQ(field_.text(), QStringLiteral("5"));
    field_.applyText(QStringLiteral("12a3"));
    EXPECT_EQ(field_.text(), QStringLiteral("123"));
    EXPECT_EQ(value_, 123);

    field_.applyText(QStringLiteral("1234567"));
    EXPECT_EQ(field_.text(), QStringLiteral("123456")) << "the typed number stays shown";
    EXPECT_EQ(value_, 998);
    field_.returnPressed();
    EXPECT_EQ(field_.text(), QStringLiteral("998"));

    field_.applyText(QString());
    EXPECT_EQ(value_, 998) << "an empty field leaves the value";
    field_.applyText(QStringLiteral("0"));
    EXPECT_EQ(value_, 1);
    EXPECT_EQ(field_.text(), QStringLiteral("0"));
    field_.focusChanged(true);
    EXPECT_EQ(field_.text(), QStringLiteral("0"));
    field_.focusChanged(false);
    EXPECT_EQ(field_.text(), QStringLiteral("1"));

    const int before = writes_;
    field_.applyText(QStringLiteral("1"));
    EXPECT_EQ(writes_, before) << "the value it already has is not written";
    field_.applyText(QStringLiteral("-5"));
    EXPECT_EQ(field_.text(), QStringLiteral("5"));
    EXPECT_EQ(value_, 5);
}

TEST(WebsitesDayPickerTest, TheLastDayCannotBeTurnedOff) {
    EXPECT_EQ(websitesDayToggled(DayFlags::monday, DayFlags::monday), std::nullopt);
    EXPECT_EQ(websitesDayToggled(DayFlags{DayFlags::monday, DayFlags::friday}, DayFlags::monday), DayFlags::friday);
    EXPECT_EQ(websitesDayToggled(DayFlags::friday, DayFlags::sunday), (DayFlags{DayFlags::sunday, DayFlags::friday}));
    EXPECT_EQ(websitesPickerDays().front(), DayFlags::sunday);
    EXPECT_EQ(websitesDayLetters(),
              (QStringList{QStringLiteral("Su"), QStringLiteral("M"), QStringLiteral("T"), QStringLiteral("W"),
                           QStringLiteral("Th"), QStringLiteral("F"), QStringLiteral("Sa")}));
    QLocale::setDefault(QLocale(QLocale::German));
    const QStringList names = websitesDayAccessibilityNames();
    QLocale::setDefault(QLocale::c());
    ASSERT_EQ(names.size(), 7);
    EXPECT_EQ(names.front(), QStringLiteral("Sonntag")) << "Sunday first whatever the locale's first day";
    EXPECT_EQ(names[1], QStringLiteral("Montag"));
}

TEST(WebsitesShakeTest, SwingsThreeTimesPerStep) {
    EXPECT_NEAR(websitesShakeOffset(1.0 / 12), 6, 1e-9);
    EXPECT_NEAR(websitesShakeOffset(0.5), 0, 1e-9);
    EXPECT_NEAR(websitesShakeOffset(3), 0, 1e-9);
}

}  // namespace
}  // namespace plumloft
