#include "PlumLoft/kivo-kit-ui/kivo_disable_sheet.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-kit-ui/testing/fake_kivo_list_engine.h"
#include "PlumLoft/model/testing/kivo_test_support.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/foundation/manual_run_loop.h"

namespace plumloft {
namespace {

using namespace viewkit;
using plumloft::testing::FakeKivoListEngine;
using viewkit::testing::HeadlessHost;

KivoMemberDisplay device(const char* id, const char* user) {
    KivoMemberDisplay member;
    member.id = QString::fromLatin1(id);
    member.userId = QString::fromLatin1(user);
    member.personName = QStringLiteral("Member");
    return member;
}

class KivoDisableSheetTest : public plumloft::testing::KivoTimeTest {
protected:
    void SetUp() override {
        KivoTimeTest::SetUp();
        plumloft::testing::registerScreenResources();
        kivo_ = plumloft::testing::makeKivo();
        engine_->setPaired({kivo_});
        startAt(at(3, 14, 12));
    }
    void TearDown() override {
        loop_.reset();
        KivoTimeTest::TearDown();
    }
    // The screens read the main run loop's virtual clock.
    void startAt(Date now) {
        loop_.reset();
        loop_ = std::make_unique<ManualRunLoop>(now);
    }
    HeadlessHost& open(bool hideStreaks = false, ColorScheme scheme = ColorScheme::Dark) {
        host_ = std::make_unique<HeadlessHost>(
            [this, hideStreaks] {
                return Make<KivoDisableSheet>(
                    std::shared_ptr<KivoListEngine>(engine_), kivo_, hideStreaks,
                    std::function<void()>([this] { engine_->calls.push_back(QStringLiteral("close")); }),
                    std::function<void(const Kivo&)>(
                        [this](const Kivo& k) { engine_->calls.push_back(QStringLiteral("locked ") + k.name); }));
            },
            QSizeF(400, 420), plumloft::testing::appEnvironment(scheme));
        return *host_;
    }

    std::unique_ptr<ManualRunLoop> loop_;
    Kivo kivo_;
    std::shared_ptr<FakeKivoListEngine> engine_ = std::make_shared<FakeKivoListEngine>();
    std::unique_ptr<HeadlessHost> host_;
};

TEST_F(KivoDisableSheetTest, TheSubtitleNamesTheStreakItEnds) {
    const Date now = at(3, 14, 12);
    const auto started = [&](Date date) { return qint64(date.timeIntervalSince1970()); };
    struct Case {
        const char* name;
        std::optional<qint64> streakStart;
        std::vector<KivoMemberDisplay> members;
        bool hideStreaks;
        QString text;
    };
    const QString choose = QStringLiteral("Select how long you want to take a break.");
    const Case cases[] = {
        {"hidden streaks", started(at(3, 2, 12)), {}, true, choose},
        {"no streak", std::nullopt, {}, false, choose},
        {"20 hours is no whole day", started(now.addingTimeInterval(-20 * 3600)), {}, false, choose},
        {"two devices of one person",
         started(at(3, 2, 12)),
         {device("a", "U1"), device("b", "U1")},
         false,
         QStringLiteral("Disabling or taking a break will end your\n12-day streak.")},
        {"two people",
         started(at(3, 2, 12)),
         {device("a", "U1"), device("b", "U2")},
         false,
         QStringLiteral("Disabling or taking a break will end the group's\n12-day streak.")},
        {"nobody in the cloud",
         started(at(3, 11, 12)),
         {},
         false,
         QStringLiteral("Disabling or taking a break will end your\n3-day streak.")},
    };
    for (const Case& c : cases) {
        Kivo kivo = plumloft::testing::makeKivo();
        kivo.streakStartDate = c.streakStart;
        EXPECT_EQ(KivoDisableSheet::subtitleText(kivo, c.members, c.hideStreaks, now, berlin_), c.text) << c.name;
    }
}

TEST_F(KivoDisableSheetTest, EachChoiceClosesTheSheetThenActs) {
    startAt(at(3, 2, 23, 30));
    struct Case {
        const char* row;
        QString call;
    };
    const Case cases[] = {
        {"Take a break for 1 hour", QStringLiteral("break K1 3600")},
        {"Take a break until tomorrow", QStringLiteral("break K1 1800")},
        {"Yes, disable", QStringLiteral("disable K1")},
    };
    for (const Case& c : cases) {
        engine_->calls.clear();
        open().findText(QString::fromLatin1(c.row)).tap();
        EXPECT_EQ(engine_->calls, (std::vector<QString>{QStringLiteral("close"), c.call})) << c.row;
    }
}

TEST_F(KivoDisableSheetTest, ALockedKivoRefusesEveryChoiceButCancelStillCloses) {
    // The sheet's copy is stale: the lock is read from the stored record.
    Kivo stored = kivo_;
    stored.name = QStringLiteral("Stored");
    engine_->setPaired({stored});
    engine_->locked = {kivo_.id};
    auto& sheet = open();
    for (const char* row : {"Take a break for 1 hour", "Take a break until tomorrow", "Yes, disable"}) {
        engine_->calls.clear();
        sheet.findText(QString::fromLatin1(row)).tap();
        EXPECT_EQ(engine_->calls, std::vector<QString>{QStringLiteral("locked Stored")}) << row;
    }
    engine_->calls.clear();
    EXPECT_TRUE(sheet.pressKey(Key::Escape));
    sheet.findText(QStringLiteral("Cancel")).tap();
    EXPECT_EQ(engine_->calls, (std::vector<QString>{QStringLiteral("close"), QStringLiteral("close")}));
}

TEST_F(KivoDisableSheetTest, AKivoRemovedMeanwhileStillClosesTheSheet) {
    auto& sheet = open();
    engine_->setPaired({});
    sheet.findText(QStringLiteral("Yes, disable")).tap();
    EXPECT_EQ(engine_->calls, (std::vector<QString>{QStringLiteral("close"), QStringLiteral("disable K1")}));
}

TEST_F(KivoDisableSheetTest, LooksAsDesigned) {
    kivo_.streakStartDate = qint64(at(3, 2, 12).timeIntervalSince1970());
    engine_->membersByKivo[kivo_.id] = {device("a", "U1"), device("b", "U2")};
    plumloft::testing::expectMatchesGolden(open(), __FILE__, QStringLiteral("disable_sheet"));
}

}  // namespace
}  // namespace plumloft
