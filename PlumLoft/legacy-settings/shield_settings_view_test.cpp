#include "PlumLoft/legacy-settings/shield_settings_view.h"

#include <gtest/gtest.h>

#include "PlumLoft/group-editor/testing/group_editor_fixture.h"
#include "PlumLoft/settings-lock/password_gate_manager.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "shared-core/testing/test_support.h"

namespace plumloft {
namespace {

using testing::texts;
using viewkit::testing::HeadlessHost;

RizovOdurivInstance socialGroup() {
    RizovOdurivInstance group;
    group.groupName = QStringLiteral("Social");
    group.pauseTimeIndex = 4;  // 30 seconds
    group.customSites = {MatchedSiteInfo::make(URLRuleType::contains, QStringLiteral("video.example"), RuleAction::block)};
    group.apps = {BlockedAppInfo::make(QStringLiteral("/usr/share/applications/chat.desktop"), QStringLiteral("Chat"),
                                       QStringLiteral("chat"))};
    group.schedule.daysActive = {false, true, true, true, true, true, false};
    group.schedule.startTime = SpecificTime{9, 0};
    group.schedule.endTime = SpecificTime{17, 0};
    group.alwaysActive = false;
    return group;
}

// The classic page on the engine's selected group in a window, with the real settings lock behind a passcode that
// has not been entered in this session, and an application picker whose answers the test gives.
class ShieldSettingsViewTest : public testing::GroupEditorFixture {
protected:
    ShieldSettingsViewTest() { testing::registerScreenResources(); }

    std::unique_ptr<HeadlessHost> show(bool isNewGroup = false, QSizeF size = {760, 900}) {
        lock_ = std::make_unique<PasswordGateManager>(*settings_, &kivo_);
        EXPECT_TRUE(settings_->setPasscode(QStringLiteral("2580"), *lock_));
        settings_->enableLockMethods({LockMethod::passcode}, *lock_);
        lock_->passwordEnteredInThisSession.set(false);
        ShieldSettingsServices services{engine_.get(),
                                        settings_.get(),
                                        requestAccessThrough(*lock_),
                                        [this](auto completion) { pickerCompletions_.push_back(std::move(completion)); },
                                        &Defaults::standard(),
                                        &center_};
        auto host = std::make_unique<HeadlessHost>(
            [services, isNewGroup] { return viewkit::Make<ShieldSettingsView>(services, isNewGroup); }, size,
            plumloft::testing::appEnvironment());
        settle(*host);
        return host;
    }
    void settle(HeadlessHost& host) {
        for (int turn = 0; turn < 2; ++turn) {
            loop_.runUntilIdle();
            host.update();
        }
    }
    // The passcode prompt is up with the edit waiting; the right passcode lets it through.
    void enterPasscode(HeadlessHost& host) {
        ASSERT_TRUE(lock_->showPasswordPrompt.get()) << "the edit asks the settings lock";
        lock_->grantAccess();
        // Every loosening below asks again, as in a new session.
        lock_->passwordEnteredInThisSession.set(false);
        settle(host);
    }
    void choose(HeadlessHost& host, const QString& shown, const QString& row) {
        ASSERT_TRUE(host.findText(shown).openMenu()) << shown.toStdString();
        ASSERT_TRUE(host.chooseMenuItem(row)) << row.toStdString();
        settle(host);
    }
    void open(HeadlessHost& host, const QString& section) {
        host.findLabel(section).tap();
        host.advance(0.3);
        settle(host);
    }
    const RizovOdurivInstance& shown() const { return engine_->groups().at(size_t(engine_->index.get())); }

    std::unique_ptr<PasswordGateManager> lock_;
};

TEST_F(ShieldSettingsViewTest, ThePageShowsTheGroupWithItsSections) {
    startWith({socialGroup(), groupNamed("")});
    auto host = show();
    EXPECT_TRUE(host->findText(QStringLiteral("Social")));
    for (const char* title : {"Websites and Apps", "Basic", "Schedule", "Strict Block", "Interventions", "Pause time",
                              "Unlock time", "Daily opens goal", "Pause message", "30 seconds", "5 opens"}) {
        EXPECT_TRUE(host->findText(QString::fromUtf8(title))) << title;
    }
    EXPECT_FALSE(host->findText(QStringLiteral("Always active"))) << "the other sections start collapsed";
    testing::expectMatchesGolden(*host, __FILE__, QStringLiteral("shield_settings_page"));

    engine_->index.set(1);
    settle(*host);
    EXPECT_TRUE(host->findText(QStringLiteral("Group #2"))) << "a group without a name is shown by its place";
}

TEST_F(ShieldSettingsViewTest, BasicChoicesApplyStricterAtOnceAndAskTheLockForLooser) {
    startWith({socialGroup()});
    auto host = show();
    choose(*host, QStringLiteral("30 seconds"), QStringLiteral("60 seconds"));
    EXPECT_EQ(shown().pauseTimeIndex, 6) << "a longer pause applies at once";
    EXPECT_FALSE(lock_->showPasswordPrompt.get());

    choose(*host, QStringLiteral("60 seconds"), QStringLiteral("10 seconds"));
    EXPECT_EQ(shown().pauseTimeIndex, 6) << "nothing changes before the passcode";
    enterPasscode(*host);
    EXPECT_EQ(shown().pauseTimeIndex, 2);
    EXPECT_EQ(streakReasons(), texts({"Pause time reduced"}));
    EXPECT_TRUE(host->findText(QStringLiteral("10 seconds")));

    choose(*host, QStringLiteral("Is this important?"), QStringLiteral("Custom"));
    host->findId(QStringLiteral("basic.customMessage")).typeText(QStringLiteral("Go for a walk"));
    host->findText(QStringLiteral("Done")).tap();
    settle(*host);
    EXPECT_EQ(shown().pauseMessageCustom, QStringLiteral("Go for a walk")) << "the message is never gated";
    EXPECT_TRUE(host->findText(QStringLiteral("Pause message saved successfully!")));
    host->advance(3.0);
    settle(*host);
    EXPECT_FALSE(host->findText(QStringLiteral("Pause message saved successfully!")));
}

TEST_F(ShieldSettingsViewTest, ScheduleAndStrictBlockFollowTheEditPattern) {
    startWith({socialGroup()});
    auto host = show(false, {760, 1100});
    open(*host, QStringLiteral("Schedule"));
    open(*host, QStringLiteral("Strict Block"));
    testing::expectMatchesGolden(*host, __FILE__, QStringLiteral("shield_settings_schedule_strict"));

    host->findLabel(QStringLiteral("Sunday")).tap();
    settle(*host);
    EXPECT_TRUE(shown().schedule.daysActive[0]) << "a day switched on applies at once";
    host->findLabel(QStringLiteral("Monday")).tap();
    settle(*host);
    EXPECT_TRUE(shown().schedule.daysActive[1]);
    enterPasscode(*host);
    EXPECT_FALSE(shown().schedule.daysActive[1]);
    EXPECT_EQ(streakReasons(), texts({"Days deactivated"}));

    host->findId(QStringLiteral("strict.alwaysBlock")).tap();
    settle(*host);
    EXPECT_TRUE(shown().strictBlockedEnabled) << "switching the block on never asks";
    EXPECT_FALSE(host->findId(QStringLiteral("strict.afterOpens")).isEnabled()) << "disabled under Always block";
    host->findId(QStringLiteral("strict.alwaysBlock")).tap();
    settle(*host);
    EXPECT_TRUE(shown().strictBlockedEnabled);
    lock_->cancel();
    settle(*host);
    EXPECT_TRUE(shown().strictBlockedEnabled) << "a cancelled prompt changes nothing";

    host->findId(QStringLiteral("schedule.alwaysActive")).tap();
    settle(*host);
    EXPECT_TRUE(shown().alwaysActive);
    EXPECT_EQ(shown().schedule.daysActive, std::vector<bool>(7, true));
    EXPECT_FALSE(host->findLabel(QStringLiteral("Monday"))) << "days and times hide while always active";
}

TEST_F(ShieldSettingsViewTest, InterventionRowsFollowTheChosenIntervention) {
    startWith({socialGroup()});
    auto host = show(true, {760, 1100});
    open(*host, QStringLiteral("Interventions"));
    choose(*host, QStringLiteral("None"), QStringLiteral("Password Copy"));
    EXPECT_FALSE(lock_->showPasswordPrompt.get()) << "a group new on this visit is edited without the lock";
    EXPECT_EQ(shown().alternativeExerciseIndex, 4);
    EXPECT_TRUE(host->findText(QStringLiteral("Note: Interventions only apply to websites.")));
    EXPECT_TRUE(host->findText(QStringLiteral("# of Passwords:")));
    EXPECT_FALSE(host->findText(QStringLiteral("Breathing Duration:")));
    testing::expectMatchesGolden(*host, __FILE__, QStringLiteral("shield_settings_interventions"));

    choose(*host, QStringLiteral("1 password"), QStringLiteral("3 passwords"));
    EXPECT_EQ(shown().passwordNumberIndex, 2);
    choose(*host, QStringLiteral("Password Copy"), QStringLiteral("Breathing"));
    EXPECT_TRUE(host->findText(QStringLiteral("Breathing Duration:")));
    EXPECT_FALSE(host->findText(QStringLiteral("# of Passwords:")));
}

TEST_F(ShieldSettingsViewTest, HeaderRenamesDisablesAndDeletesTheGroup) {
    startWith({socialGroup(), groupNamed("Work")});
    auto host = show();
    host->findLabel(QStringLiteral("Rename group")).tap();
    settle(*host);
    host->findId(QStringLiteral("shield.name")).typeText(QStringLiteral(" and news, all of them together"));
    settle(*host);
    EXPECT_EQ(shown().groupName.size(), 30) << "the name stops at 30 characters";
    EXPECT_TRUE(host->findText(QStringLiteral("Character limit exceeded! Max 30 characters.")));

    host->findId(QStringLiteral("shield.enabled")).tap();
    settle(*host);
    EXPECT_FALSE(shown().isDisabled);
    enterPasscode(*host);
    EXPECT_TRUE(shown().isDisabled);
    EXPECT_EQ(streakReasons(), texts({"Group disabled"}));

    host->findLabel(QStringLiteral("Delete group")).tap();
    settle(*host);
    EXPECT_EQ(engine_->groups().size(), 2u);
    enterPasscode(*host);
    host->advance(0.5);
    settle(*host);
    ASSERT_EQ(engine_->groups().size(), 1u);
    EXPECT_TRUE(host->findText(QStringLiteral("Work"))) << "the page shows the group selected now";
}

TEST_F(ShieldSettingsViewTest, TheAppsSideAddsFromThePickerAndRemovesThroughTheLock) {
    startWith({socialGroup()});
    auto host = show();
    host->findText(QStringLiteral("Apps")).tap();
    settle(*host);
    EXPECT_TRUE(host->findText(QStringLiteral("Chat")));
    host->findLabel(QStringLiteral("Add App")).tap();
    ASSERT_EQ(pickerCompletions_.size(), 1u);
    EXPECT_TRUE(settings_->processingOnSubWindow.get()) << "the window asks no lock while the picker is up";
    pickerCompletions_.front()(BlockedAppInfo::make(QStringLiteral("/usr/share/applications/mail.desktop"),
                                                    QStringLiteral("Mail"), QStringLiteral("mail")));
    settle(*host);
    EXPECT_TRUE(host->findText(QStringLiteral("Mail"))) << "adding never asks";
    testing::expectMatchesGolden(*host, __FILE__, QStringLiteral("shield_settings_apps"));

    host->findLabel(QStringLiteral("Remove Chat")).tap();
    settle(*host);
    EXPECT_TRUE(host->findText(QStringLiteral("Chat")));
    enterPasscode(*host);
    EXPECT_FALSE(host->findText(QStringLiteral("Chat")));
    EXPECT_EQ(streakReasons(), texts({"# of apps reduced"}));
}

TEST_F(ShieldSettingsViewTest, TheSitesSideAddsRulesAtOnceAndRemovesThemThroughTheLock) {
    startWith({socialGroup()});
    auto host = show();
    EXPECT_TRUE(host->findText(QStringLiteral("video.example")));
    host->findLabel(QStringLiteral("Add website or text")).typeText(QStringLiteral("  news.example "));
    host->findText(QStringLiteral("Add Rule")).tap();
    loop_.advance(0.2);
    settle(*host);
    ASSERT_EQ(shown().customSites.size(), 2u) << "adding never asks";
    EXPECT_EQ(shown().customSites.back().pattern, QStringLiteral("news.example"));
    EXPECT_TRUE(host->findText(QStringLiteral("news.example")));
    testing::expectMatchesGolden(*host, __FILE__, QStringLiteral("shield_settings_sites"));

    host->findAll(viewkit::testing::Query::label(QStringLiteral("Delete rule"))).front().tap();
    settle(*host);
    EXPECT_EQ(shown().customSites.size(), 2u) << "removing a rule waits for the lock";
    enterPasscode(*host);
    EXPECT_EQ(shown().customSites.size(), 1u);
    EXPECT_EQ(streakReasons(), texts({"# of web domains reduced"}));
}

}  // namespace
}  // namespace plumloft
