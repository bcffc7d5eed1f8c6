#include "PlumLoft/cloud/kivo_settings_payload.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "PlumLoft/model/testing/kivo_test_support.h"

namespace plumloft {
namespace {

QJsonObject object(const char* json) {
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

std::optional<KivoSettingsPayload> read(const char* json) {
    return KivoSettingsPayload::fromJson(object(json));
}

const char kWindow[] = R"({"id":"W","startMinute":540,"endMinute":600,"days":62,"label":"Work"})";

TEST(KivoSettingsPayloadTest, AwayScopeFallsBackToTheEarlierKey) {
    struct Case {
        const char* blocking;
        std::optional<const char*> scope;
    };
    const Case cases[] = {
        {R"({"awayEnforcement":"block"})", "everywhere"},
        {R"({"awayEnforcement":"groupsOnly"})", "nearby"},
        {R"({"awayEnforcement":"somewhere"})", std::nullopt},
        {R"({"awayEnforcement":null})", std::nullopt},
        {R"({"awayScope":"nearby","awayEnforcement":"block"})", "nearby"},
        {R"({"awayScope":"everywhere","awayEnforcement":"groupsOnly"})", "everywhere"},
        {R"({"awayScope":"everywhere","awayEnforcement":7})", "everywhere"},
    };
    for (const Case& c : cases) {
        const auto payload = BlockingPayload::fromJson(object(c.blocking));
        ASSERT_TRUE(payload.has_value()) << c.blocking;
        EXPECT_EQ(payload->awayScope, testing::optionalText(c.scope)) << c.blocking;
    }
    EXPECT_FALSE(BlockingPayload::fromJson(object(R"({"awayEnforcement":7})")).has_value());
}

TEST(KivoSettingsPayloadTest, FlexibleBooleansAcceptWholeNumbersAndNeverFail) {
    struct Case {
        const char* value;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {"true", true},        {"false", false},          {"1", true},          {"0", false},          {"-3", true},
        {"2.5", std::nullopt}, {"\"yes\"", std::nullopt}, {"{}", std::nullopt}, {"null", std::nullopt}};
    for (const Case& c : cases) {
        const QByteArray json = QByteArray(R"({"allowAllWebsites":)") + c.value + "}";
        const auto payload = BlockingPayload::fromJson(QJsonDocument::fromJson(json).object());
        ASSERT_TRUE(payload.has_value()) << c.value;
        EXPECT_EQ(payload->allowAllWebsites, c.expected) << c.value;
    }
}

TEST(KivoSettingsPayloadTest, StrictSectionsFailTheWholeReadForgivingOnesOnlyThemselves) {
    const auto control =
        read(R"({"radius":{"mode":"inside"},"control":{"isDisabled":1,"lockSettings":"yes","lockType":"timer"}})");
    ASSERT_TRUE(control.has_value());
    EXPECT_EQ(control->control->isDisabled, true);
    EXPECT_EQ(control->control->lockSettings, std::nullopt);
    EXPECT_EQ(control->control->lockType, QStringLiteral("timer"));

    for (const char* failing : {R"({"radius":{"mode":"inside"},"control":{"lockTimerSeconds":"60"}})", R"({"radius":{"mode":2}})",
                                R"({"radius":{"customRangeMeters":"far"}})", R"({"blocking":{"customWebsites":[1]}})",
                                R"({"control":{"isDisabledUntil":"soon"}})", R"({"control":"off"})"}) {
        EXPECT_FALSE(read(failing).has_value()) << failing;
    }
    EXPECT_FALSE(KivoSettingsPayload::fromJson(QJsonArray()).has_value()) << "settings that are not a map";

    const auto sharing = read(R"({"radius":{"customRangeMeters":4},"sharing":{"publicMode":1},"focus":{"enabled":true}})");
    ASSERT_TRUE(sharing.has_value());
    EXPECT_EQ(sharing->sharing, std::nullopt);
    EXPECT_EQ(sharing->radius->customRangeMeters, 4.0);
    EXPECT_EQ(sharing->focus->enabled, true);

    const auto schedule = read(R"({"schedule":{"blockIntervals":[{"id":"W","endMinute":600,"days":62,"label":"Work"}]},
                                   "control":{"isDisabled":false}})");
    ASSERT_TRUE(schedule.has_value());
    EXPECT_EQ(schedule->schedule, std::nullopt);
    EXPECT_EQ(schedule->control->isDisabled, false);
}

TEST(KivoSettingsPayloadTest, FocusEnabledFromTheEarlierWindowList) {
    struct Case {
        QByteArray focus;
        std::optional<bool> enabled;
    };
    const Case cases[] = {
        {R"({"intervals":[]})", false},
        {QByteArray(R"({"intervals":[)") + kWindow + "]}", true},
        {QByteArray(R"({"enabled":false,"intervals":[)") + kWindow + "]}", false},
        {R"({})", std::nullopt},
        {R"({"intervals":"all"})", std::nullopt},
        {R"({"intervals":[{"id":"W"}]})", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto payload = FocusPayload::fromJson(QJsonDocument::fromJson(c.focus).object());
        ASSERT_TRUE(payload.has_value()) << c.focus.constData();
        EXPECT_EQ(payload->enabled, c.enabled) << c.focus.constData();
    }
    const auto lengths = FocusPayload::fromJson(object(R"({"lengths":[25,"50"],"holds":1,"stopOnHold":false})"));
    ASSERT_TRUE(lengths.has_value());
    EXPECT_EQ(lengths->lengths, std::nullopt);
    EXPECT_EQ(lengths->holds, true);
    EXPECT_EQ(lengths->stopOnHold, false);
}

TEST(KivoSettingsPayloadTest, WritingGivesThePresentFieldsAndNeverTheEarlierKeys) {
    KivoSettingsPayload focusOnly;
    focusOnly.focus = FocusPayload{};
    focusOnly.focus->enabled = true;
    EXPECT_EQ(focusOnly.toJson(), object(R"({"focus":{"enabled":true}})"));

    const auto legacy =
        read((QByteArray(R"({"blocking":{"awayEnforcement":"block"},"focus":{"intervals":[)") + kWindow + "]}}").constData());
    ASSERT_TRUE(legacy.has_value());
    EXPECT_EQ(legacy->toJson(), object(R"({"blocking":{"awayScope":"everywhere"},"focus":{"enabled":true}})"));

    const QJsonObject whole = object(R"({
        "radius":{"mode":"outside","transitionWindow":1.5,"customRangeMeters":4},
        "blocking":{"blockMessages":true,"blockAdultSites":false,"customWebsites":["a.example"],"allowAllWebsites":true,"awayScope":"nearby"},
        "schedule":{"blockIntervals":[{"id":"W","startMinute":540,"endMinute":600,"days":62,"label":"Work"}],"breakIntervals":[]},
        "sharing":{"publicMode":true,"disableLeaveNotifications":false},
        "control":{"isDisabled":false,"isDisabledUntil":0,"lockSettings":true,"lockType":"passcode","lockPasscode":"1234",
                   "lockTimerSeconds":60,"lockEmergencyUnlockIndex":1,"blockBluetoothOffMode":"keepState"},
        "focus":{"enabled":true,"holds":false,"lengths":[25,50],"offerOnArrival":true,"stopOnLeave":true,"stopOnHold":false}})");
    const auto payload = KivoSettingsPayload::fromJson(whole);
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(payload->toJson(), whole);
    EXPECT_EQ(KivoSettingsPayload::fromJson(payload->toJson()), payload);
}

TEST(KivoSettingsPayloadTest, ADocumentMapWithoutAJsonFormGivesNoPayload) {
    EXPECT_FALSE(KivoSettingsPayload::fromSettingsMap({{QStringLiteral("radius"), QByteArray("raw")}}).has_value());
    EXPECT_FALSE(KivoSettingsPayload::fromSettingsMap(
                     {{QStringLiteral("radius"), QVariantMap{{QStringLiteral("customRangeMeters"), qQNaN()}}}})
                     .has_value());
    const auto read = KivoSettingsPayload::fromSettingsMap(
        {{QStringLiteral("radius"), QVariantMap{{QStringLiteral("mode"), QStringLiteral("inside")}}},
         {QStringLiteral("other"), true}});
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->radius->mode, QStringLiteral("inside"));
}

}  // namespace
}  // namespace plumloft
