#include <gtest/gtest.h>

#include "PlumLoft/legacy-settings/classic_pickers.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/foundation/manual_run_loop.h"
#include "platform/foundation/testing/temporary_home.h"
#include "shared-core/testing/test_support.h"
#include "viewkit/component.h"
#include "viewkit/qt/application_resources.h"
#include "viewkit/testing/golden_image.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using namespace viewkit;
using viewkit::testing::HeadlessHost;

// The values a settings page would own, in component state so that a write redraws the pickers.
struct PickerValues {
    qint64 selection = 0;
    qint64 first = 4;
    qint64 second = 30;
    int writes = 0;
    // Writes the first number as another screen would.
    Binding<qint64> firstElsewhere;
};

class PickerHarness final : public Component {
public:
    PickerHarness(PickerValues* values, std::function<View(Binding<qint64>, Binding<qint64>, Binding<qint64>)> make)
        : values_(values), make_(std::move(make)) {}
    View body() override {
        PickerValues* values = values_;
        auto bind = [this, values](qint64 PickerValues::*member, bool counts) {
            return Binding<qint64>([values, member] { return values->*member; },
                                   [this, values, member, counts](qint64 value) {
                                       values->*member = value;
                                       values->writes += counts ? 1 : 0;
                                       revision_ = *revision_ + 1;
                                   },
                                   values, quint64(*revision_));
        };
        values->firstElsewhere = bind(&PickerValues::first, false);
        return make_(bind(&PickerValues::selection, false), bind(&PickerValues::first, true), bind(&PickerValues::second, true))
            .padding(20)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()})
            .background(Color::hex(0x1d1d1d));
    }

private:
    PickerValues* values_;
    std::function<View(Binding<qint64>, Binding<qint64>, Binding<qint64>)> make_;
    State<int> revision_{this, 0};
};

class ClassicPickersViewTest : public ::testing::Test {
protected:
    ClassicPickersViewTest() {
        viewkit::qt::registerApplicationResources();
        registerDesignIcons(ImageCatalog::shared());
    }

    void show(std::function<View(Binding<qint64>, Binding<qint64>, Binding<qint64>)> make, QSizeF size = {260, 200}) {
        host_ = std::make_unique<HeadlessHost>([this, make] { return Make<PickerHarness>(&values_, make); }, size,
                                               plumloft::testing::appEnvironment());
    }
    void expectGolden(const QString& name) {
        const auto result = viewkit::testing::compareWithGolden(host_->snapshot(), viewkit::testing::goldenPath(__FILE__, name));
        EXPECT_TRUE(result.matches) << result.message.toStdString();
    }
    QString field(int index) { return host_->findId(QStringLiteral("customPicker.field") + QString::number(index)).text(); }
    // Replaces a field's text keystroke by keystroke, as a user would.
    void retype(int index, const QString& text) {
        const auto node = host_->findId(QStringLiteral("customPicker.field") + QString::number(index));
        ASSERT_TRUE(node.focus());
        while (!field(index).isEmpty()) {
            host_->pressKey(Key::Backspace);
        }
        host_->typeText(text);
    }

    plumloft::testing::TemporaryHome home_;
    ManualRunLoop loop_;
    PickerValues values_;
    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(ClassicPickersViewTest, TextAndDurationMenusReportTheChosenRow) {
    struct Case {
        std::function<View(Binding<qint64>)> make;
        QStringList rows;
    };
    const Case cases[] = {
        {[](Binding<qint64> s) {
             return MenuPickerStringView(s, {QStringLiteral("Never"), QStringLiteral("Daily")});
         },
         {"Never", "Daily"}},
        {[](Binding<qint64> s) {
             return MenuPickerDoubleView(s, {0, 90, 120, 3600}, QStringLiteral("seconds"), QStringLiteral("Off"));
         },
         {"Off", "90 seconds", "2 minutes", "1 hour"}},
    };
    for (const Case& c : cases) {
        values_ = {};
        show([&c](Binding<qint64> selection, Binding<qint64>, Binding<qint64>) { return c.make(selection); });
        ASSERT_TRUE(host_->findText(c.rows.front()).openMenu());
        ASSERT_TRUE(host_->menu());
        EXPECT_EQ(host_->menu()->titles, c.rows);
        EXPECT_EQ(host_->menu()->checked, QStringList{c.rows.front()});
        ASSERT_TRUE(host_->chooseMenuItem(c.rows.last()));
        EXPECT_EQ(values_.selection, c.rows.size() - 1);
        EXPECT_TRUE(host_->findText(c.rows.last())) << "the picker shows the chosen row";
    }
}

TEST_F(ClassicPickersViewTest, CustomRowEditsMinutesAndSecondsAndSubmitsTheirSum) {
    show([](Binding<qint64> selection, Binding<qint64> minutes, Binding<qint64> seconds) {
        MenuPickerCustomModel::Config config;
        config.options = {1, 5, 0};
        config.additionalString = QStringLiteral("minutes");
        config.customNumber2Range = {0, 59};
        return MenuPickerCustomView(config, selection, minutes, seconds);
    });
    EXPECT_FALSE(host_->findId(QStringLiteral("customPicker.field0"))) << "no editor while a preset row is chosen";
    ASSERT_TRUE(host_->findText(QStringLiteral("1 minute")).openMenu());
    EXPECT_EQ(host_->menu()->titles, QStringList({"1 minute", "5 minutes", "Custom..."}));
    ASSERT_TRUE(host_->chooseMenuItem(QStringLiteral("Custom...")));
    EXPECT_EQ(field(0), QStringLiteral("4"));
    EXPECT_EQ(field(1), QStringLiteral("30"));

    retype(1, QStringLiteral("60"));
    EXPECT_EQ(field(1), QStringLiteral("6")) << "60 seconds cannot be typed";
    retype(0, QStringLiteral("0"));
    retype(1, QStringLiteral("0"));
    host_->pressKey(Key::Return);
    host_->findText(QStringLiteral("Submit")).tap();
    EXPECT_TRUE(host_->findText(QStringLiteral("Must be greater than 0")));
    EXPECT_EQ(values_.writes, 0);
    expectGolden(QStringLiteral("classic_custom_picker_refused"));

    retype(1, QStringLiteral("45"));
    host_->pressKey(Key::Return);
    EXPECT_FALSE(host_->findText(QStringLiteral("Must be greater than 0"))) << "a committed number clears the message";
    host_->findText(QStringLiteral("Submit")).tap();
    EXPECT_EQ(values_.first, 0);
    EXPECT_EQ(values_.second, 45);
    EXPECT_EQ(values_.selection, 2) << "Submit leaves the choice alone";
    EXPECT_TRUE(host_->findText(QStringLiteral("Changes Saved")));
    expectGolden(QStringLiteral("classic_custom_picker_saved"));
    host_->advance(3.0);
    EXPECT_FALSE(host_->findText(QStringLiteral("Changes Saved")));

    ASSERT_TRUE(host_->findText(QStringLiteral("Custom...")).openMenu());
    ASSERT_TRUE(host_->chooseMenuItem(QStringLiteral("5 minutes")));
    EXPECT_FALSE(host_->findId(QStringLiteral("customPicker.field0")));
    EXPECT_EQ(values_.first, 0) << "a preset row leaves the custom numbers alone";
}

TEST_F(ClassicPickersViewTest, OneFieldEditorTakesTheUnitAndShowsOutsideChanges) {
    values_.selection = 1;
    values_.first = 3;
    show([](Binding<qint64> selection, Binding<qint64> opens, Binding<qint64>) {
        MenuPickerCustomModel::Config config;
        config.options = {5, 0};
        config.additionalString = QStringLiteral("opens");
        config.customNumberRange = {1, 998};
        return MenuPickerCustomView(config, selection, opens);
    });
    EXPECT_FALSE(host_->findId(QStringLiteral("customPicker.field1")));
    EXPECT_TRUE(host_->findText(QStringLiteral("opens")));
    retype(0, QStringLiteral("1000"));
    EXPECT_EQ(field(0), QStringLiteral("100")) << "1000 opens is out of range";
    retype(0, QStringLiteral("12"));
    host_->findText(QStringLiteral("Submit")).tap();
    EXPECT_EQ(values_.first, 12) << "what is typed is submitted without leaving the field first";
    EXPECT_EQ(values_.second, 30) << "no second number to write";

    values_.firstElsewhere.set(40);
    host_->update();
    EXPECT_EQ(field(0), QStringLiteral("40"));
}

}  // namespace
}  // namespace plumloft
