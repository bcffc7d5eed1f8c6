#include <gtest/gtest.h>

#include <limits>

#include "PlumLoft/legacy-settings/classic_layout_models.h"
#include "PlumLoft/legacy-settings/digit_only_formatter.h"
#include "PlumLoft/legacy-settings/menu_picker_custom_model.h"
#include "PlumLoft/legacy-settings/menu_picker_labels.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::texts;

TEST(DigitOnlyFormatterTest, RefusesEveryKeystrokeThatLeavesNoNumberInRange) {
    const DigitOnlyFormatter twoDigits({10, 99});
    const std::pair<const char*, bool> ranged[] = {{"", true}, {"5", false}, {"55", true}, {"100", false}, {"10", true}};
    for (const auto& [text, valid] : ranged) {
        EXPECT_EQ(twoDigits.isPartialStringValid(QString::fromUtf8(text)), valid) << text;
    }
    const DigitOnlyFormatter anything;
    const std::pair<const char*, bool> full[] = {
        {"007", true},
        {"-3", false},
        {"1.5", false},
        {"1 000", false},
        {"+4", false},
        {"\u0663", false},
        {"\u00bd", false},
        {"12a", false},
        {"99999999999999999999", false},
        {"9223372036854775807", true},
    };
    for (const auto& [text, valid] : full) {
        EXPECT_EQ(anything.isPartialStringValid(QString::fromUtf8(text)), valid) << text;
    }
}

TEST(MenuPickerLabelsTest, WholeNumberRows) {
    const std::vector<qint64> options{0, 5, 10, 0};
    std::vector<QString> labels;
    for (size_t row = 0; row < options.size(); ++row) {
        labels.push_back(MenuPickerLabels::customPickerLabel(options, row, QStringLiteral("minutes"), QStringLiteral("Off")));
    }
    EXPECT_EQ(labels, texts({"Off", "5 minutes", "10 minutes", "Custom..."}));
    EXPECT_EQ(MenuPickerLabels::customPickerLabel({1, 0}, 0, QStringLiteral("minutes"), std::nullopt),
              QStringLiteral("1 minute"));
    EXPECT_EQ(MenuPickerLabels::customPickerLabel({1, 0}, 0, QStringLiteral("s"), std::nullopt), QStringLiteral("1 s"));
    EXPECT_EQ(MenuPickerLabels::customPickerLabel({7}, 0, QStringLiteral("opens"), QStringLiteral("Staying aware.")),
              QStringLiteral("Staying aware."))
        << "a single row with its own text is also the custom row";
}

TEST(MenuPickerLabelsTest, DurationRows) {
    const std::tuple<double, const char*, const char*> cases[] = {
        {1, "seconds", "1 second"},     {59, "seconds", "59 seconds"},     {119, "seconds", "119 seconds"},
        {120, "seconds", "2 minutes"},  {150, "seconds", "2 minutes"},     {3599, "seconds", "59 minutes"},
        {3600, "seconds", "1 hour"},    {5400, "seconds", "1 hour"},       {7200, "seconds", "2 hours"},
        {86400, "seconds", "24 hours"}, {90, "minutes", "90 minutes"},     {120, "minutes", "2 hours"},
        {150, "minutes", "2 hours"},    {7200, "Seconds", "7200 Seconds"}, {60, "minutes", "60 minutes"},
    };
    for (const auto& [value, unit, label] : cases) {
        EXPECT_EQ(MenuPickerLabels::durationPickerLabel({value}, 0, QString::fromUtf8(unit), std::nullopt),
                  QString::fromUtf8(label))
            << value << " " << unit;
    }
}

// A picker of minutes and seconds over plain values the test owns.
class MenuPickerCustomModelTest : public ::testing::Test {
protected:
    MenuPickerCustomModel makePicker(bool twoFields, DigitOnlyFormatter::Range first = {0, std::numeric_limits<qint64>::max()}) {
        MenuPickerCustomModel::Config config;
        config.options = {1, 5, 0};
        config.additionalString = QStringLiteral("minutes");
        config.customNumberRange = first;
        config.customNumber2Range = {0, 59};
        config.hasSecondNumber = twoFields;
        return MenuPickerCustomModel(
            config, {[this] { return selection_; }, [this](qint64 row) { selection_ = row; }, [this] { return minutes_; },
                     [this](qint64 value) {
                         minutes_ = value;
                         ++writes_;
                     },
                     [this] { return seconds_; },
                     [this](qint64 value) {
                         seconds_ = value;
                         ++writes_;
                     },
                     nullptr});
    }

    testing::TemporaryHome home_;
    ManualRunLoop loop_;
    qint64 selection_ = 0;
    qint64 minutes_ = 4;
    qint64 seconds_ = 30;
    int writes_ = 0;
};

TEST_F(MenuPickerCustomModelTest, SubmitWritesNumbersWhoseSumIsAboveZero) {
    MenuPickerCustomModel picker = makePicker(true);
    EXPECT_EQ(picker.optionLabels(), texts({"1 minute", "5 minutes", "Custom..."}));
    EXPECT_FALSE(picker.showsCustomEditor());
    picker.choose(2);
    ASSERT_TRUE(picker.showsCustomEditor());
    picker.editorAppeared();
    EXPECT_EQ(picker.fieldText(0), QStringLiteral("4"));
    EXPECT_EQ(picker.fieldLabel(1), QStringLiteral("seconds"));

    EXPECT_TRUE(picker.setFieldText(1, QStringLiteral("6")));
    EXPECT_FALSE(picker.setFieldText(1, QStringLiteral("60"))) << "60 seconds cannot be typed";
    EXPECT_EQ(picker.fieldText(1), QStringLiteral("6"));

    picker.setFieldText(0, QStringLiteral("0"));
    picker.commitField(0);
    picker.setFieldText(1, QStringLiteral("0"));
    picker.commitField(1);
    picker.submit();
    EXPECT_EQ(picker.validationMessage(), QStringLiteral("Must be greater than 0"));
    EXPECT_EQ(writes_, 0);
    picker.setFieldText(1, QStringLiteral("30"));
    picker.commitField(1);
    EXPECT_EQ(picker.validationMessage(), QString()) << "committing a number clears the message";

    picker.submit();
    EXPECT_EQ(minutes_, 0);
    EXPECT_EQ(seconds_, 30);
    EXPECT_EQ(selection_, 2) << "Submit never changes the choice";
    EXPECT_TRUE(picker.showSavedMessage());
    loop_.advance(2);
    picker.submit();
    loop_.advance(1);
    EXPECT_FALSE(picker.showSavedMessage()) << "each Submit hides the message 3 s after itself; the first one wins";
}

TEST_F(MenuPickerCustomModelTest, AStoredValueOutsideTheRangeIsNeverRewritten) {
    minutes_ = 7200;
    MenuPickerCustomModel picker = makePicker(false, {0, 3600});
    picker.editorAppeared();
    EXPECT_EQ(picker.fieldText(0), QStringLiteral("7200"));
    picker.commitField(0);
    EXPECT_EQ(picker.tempCustomNumber(), 7200) << "shown and committed as stored";
    picker.submit();
    EXPECT_EQ(minutes_, 7200);

    EXPECT_TRUE(picker.setFieldText(0, QStringLiteral("")));
    EXPECT_TRUE(picker.setFieldText(0, QStringLiteral("3")));
    picker.commitField(0);
    EXPECT_EQ(picker.tempCustomNumber(), 3);

    // A bound value changed elsewhere shows in the field.
    minutes_ = 12;
    picker.refreshFromBindings();
    EXPECT_EQ(picker.fieldText(0), QStringLiteral("12"));
}

TEST_F(MenuPickerCustomModelTest, OneFieldTakesTheUnitAsItsLabel) {
    MenuPickerCustomModel picker = makePicker(false);
    picker.editorAppeared();
    EXPECT_FALSE(picker.hasSecondField());
    EXPECT_EQ(picker.fieldLabel(0), QStringLiteral("minutes"));
    EXPECT_EQ(picker.tempCustomNumber2(), 0);
    picker.setFieldText(0, QStringLiteral("0"));
    picker.commitField(0);
    picker.submit();
    EXPECT_EQ(writes_, 0) << "0 alone is refused, whatever the unused second number";
    picker.setFieldText(0, QStringLiteral("3"));
    picker.commitField(0);
    picker.submit();
    EXPECT_EQ(minutes_, 3);
    EXPECT_EQ(seconds_, 30) << "the second number is not written";
}

TEST(ClassicLayoutModelsTest, AnInfoPressBouncesThenFlipsAndReports) {
    testing::TemporaryHome home;
    ManualRunLoop loop;
    FakeProfileAnalyticsClient profile;
    FakeSelfHostedAnalyticsClient selfHosted;
    Logger::setClients(&profile, &selfHosted);
    bool expanded = false;
    ToggleInfoButtonModel button(
        QStringLiteral("Pause time"), [&] { return expanded; }, [&](bool on) { expanded = on; });
    button.press();
    EXPECT_TRUE(button.isBouncing());
    EXPECT_DOUBLE_EQ(button.scale(), 1.15);
    EXPECT_FALSE(expanded);
    loop.advance(ToggleInfoButtonModel::kBounceSeconds);
    EXPECT_TRUE(expanded);
    EXPECT_FALSE(button.isBouncing());
    ASSERT_EQ(profile.events().size(), 1u);
    EXPECT_EQ(profile.events()[0].name, QStringLiteral("expandSettingInfo"));
    EXPECT_EQ(profile.events()[0].properties->value(QStringLiteral("text")), QVariant(QStringLiteral("Pause time")));

    button.press();
    button.press();
    loop.advance(ToggleInfoButtonModel::kBounceSeconds);
    EXPECT_TRUE(expanded) << "two quick presses flip it twice";
    EXPECT_EQ(profile.events().size(), 3u);
    Logger::setClients(nullptr, nullptr);

    SettingsSectionModel fixed(false, false);
    fixed.toggleExpanded();
    EXPECT_TRUE(fixed.showsContent());
    EXPECT_FALSE(fixed.isExpanded());
    SettingsSectionModel collapsible(true, false);
    EXPECT_FALSE(collapsible.showsContent());
    collapsible.toggleExpanded();
    EXPECT_TRUE(collapsible.showsContent());
}

}  // namespace
}  // namespace plumloft
