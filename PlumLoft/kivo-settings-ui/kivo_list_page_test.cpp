#include "PlumLoft/kivo-settings-ui/kivo_list_page.h"

#include <gtest/gtest.h>

#include <QUrl>

#include "PlumLoft/kivo-kit-ui/kivo_exit_copy.h"
#include "PlumLoft/kivo-kit-ui/testing/fake_kivo_list_engine.h"
#include "PlumLoft/kivo-kit-ui/testing/kivo_screen_test.h"
#include "PlumLoft/kivo-settings-ui/kivo_warning_cards.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "platform/analytics/fake_analytics_clients.h"
#include "platform/analytics/logger.h"
#include "viewkit/controls.h"
#include "viewkit/testing/headless_host.h"
#include "viewkit/views.h"

namespace plumloft {
namespace {

using namespace viewkit;
namespace testing = plumloft::testing;
using testing::FakeKivoListEngine;
using testing::makeKivo;
using viewkit::testing::HeadlessHost;

class KivoListPageTest : public testing::KivoScreenTest {
protected:
    void SetUp() override {
        KivoScreenTest::SetUp();
        setNow(at(3, 4, 15));
        Logger::setClients(&profile_, &selfHosted_);
        Kivo kivo = makeKivo();
        kivo.sites = {QStringLiteral("video.example"), QStringLiteral("news.example")};
        kivo.apps = {BlockedAppInfo::make(QString(), QStringLiteral("Game"), QStringLiteral("org.game"))};
        engine_->setPaired({kivo});
        // Empties the process-wide hand-over a test may have left.
        takeRecentlyPairedKivoId(Date::distantFuture());
    }
    void TearDown() override {
        host_.reset();
        Logger::setClients(nullptr, nullptr);
        KivoScreenTest::TearDown();
    }

    KivoPageServices services() {
        KivoPageServices made;
        made.engine = engine_;
        made.pairingSheet = [](std::function<void(const QString&)> onPaired, std::function<void()> onClose) {
            return VStack({Button(Text(QStringLiteral("Pair K9")), [onPaired] { onPaired(QStringLiteral("K9")); }),
                           Button(Text(QStringLiteral("Close pairing")), onClose)})
                .frame(300, 200);
        };
        made.reportFlow = [] { return Text(QStringLiteral("Report flow")).frame(400, 400); };
        made.openURL = [this](const QUrl& url) { opened_.push_back(url.toString()); };
        made.shopHost = shopHost_;
        return made;
    }
    HeadlessHost& open(ColorScheme scheme = ColorScheme::Dark, QSizeF size = QSizeF(760, 640)) {
        host_ = std::make_unique<HeadlessHost>(
            [this] {
                return Make<KivoHomePage>(services(), std::function<void(const QString&)>([this](const QString& id) {
                                              opened_.push_back(QStringLiteral("open ") + id);
                                          }),
                                          std::function<void()>([] {}));
            },
            size, plumloft::testing::appEnvironment(scheme));
        host_->update();
        return *host_;
    }
    // The titles of the card's menu, after choosing `choice` (when given) in it.
    QStringList menu(const char* choice = nullptr) {
        EXPECT_TRUE(host_->findLabel(QStringLiteral("Desk options")).openMenu());
        const QStringList titles = host_->menu() ? host_->menu()->titles : QStringList();
        if (choice) {
            EXPECT_TRUE(host_->chooseMenuItem(QString::fromUtf8(choice)));
        }
        host_->update();
        return titles;
    }
    Kivo stored() const { return engine_->paired.front(); }
    void change(const std::function<void(Kivo&)>& edit) {
        Kivo kivo = stored();
        edit(kivo);
        engine_->setPaired({kivo});
    }
    void expectGolden(const char* name) { KivoScreenTest::expectGolden(*host_, __FILE__, name); }

    std::shared_ptr<FakeKivoListEngine> engine_ = std::make_shared<FakeKivoListEngine>();
    std::unique_ptr<HeadlessHost> host_;
    std::vector<QString> opened_;
    QString shopHost_ = QStringLiteral("shop.example");
    FakeProfileAnalyticsClient profile_;
    FakeSelfHostedAnalyticsClient selfHosted_;
};

TEST_F(KivoListPageTest, TheMenuFollowsOwnershipAndState) {
    struct Case {
        const char* name;
        std::function<void(Kivo&)> edit;
        QStringList titles;
        QStringList checked;
    };
    const Case cases[] = {
        {"own, enabled", [](Kivo&) {}, {"Kivo enabled", "Forget kivo"}, {"Kivo enabled"}},
        {"own, disabled", [](Kivo& k) { k.isDisabled = true; }, {"Kivo enabled", "Forget kivo"}, {}},
        {"a member's", [](Kivo& k) { k.isCloudOwner = false; }, {"Leave kivo"}, {}},
    };
    for (const Case& c : cases) {
        engine_->setPaired({makeKivo()});
        change(c.edit);
        open();
        EXPECT_TRUE(host_->findLabel(QStringLiteral("Desk options")).openMenu()) << c.name;
        EXPECT_EQ(host_->menu()->titles, c.titles) << c.name;
        EXPECT_EQ(host_->menu()->checked, c.checked) << c.name;
        EXPECT_EQ(host_->menu()->destructive, QStringList{c.titles.last()}) << c.name;
    }
}

TEST_F(KivoListPageTest, SwitchingOffTakesTheSheetSwitchingOnDoesNot) {
    open();
    menu("Kivo enabled");
    ASSERT_TRUE(host_->findText(QStringLiteral("Disable kivo?"))) << "an enabled Kivo opens the disable sheet";
    host_->findText(QStringLiteral("Take a break for 1 hour")).tap();
    host_->update();
    EXPECT_EQ(engine_->calls, std::vector<QString>{QStringLiteral("break K1 3600")});
    EXPECT_FALSE(host_->findText(QStringLiteral("Disable kivo?")));

    for (const auto& off : std::vector<std::function<void(Kivo&)>>{
             [](Kivo& k) { k.isDisabled = true; },
             [this](Kivo& k) { k.disabledUntil = qint64(at(3, 4, 16).timeIntervalSince1970()); }}) {
        engine_->calls.clear();
        engine_->setPaired({makeKivo()});
        change(off);
        open();
        menu("Kivo enabled");
        EXPECT_EQ(engine_->calls, std::vector<QString>{QStringLiteral("enable K1")});
        EXPECT_FALSE(host_->findText(QStringLiteral("Disable kivo?")));
    }
}

TEST_F(KivoListPageTest, ALockedKivoHasNoMenuAndARefusedChoiceAsksTheGate) {
    change([](Kivo& k) { k.lockSettings = true; });
    open();
    EXPECT_FALSE(host_->findLabel(QStringLiteral("Desk options")));

    // A lock that engages while the sheet is up is caught when choosing.
    change([](Kivo& k) { k.lockSettings = false; });
    open();
    menu("Kivo enabled");
    engine_->locked = {QStringLiteral("K1")};
    host_->findText(QStringLiteral("Yes, disable")).tap();
    EXPECT_EQ(engine_->calls, std::vector<QString>{QStringLiteral("lock prompt K1")});
    EXPECT_TRUE(host_->findText(QStringLiteral("Disable kivo?"))) << "a refused choice leaves the sheet up";
}

TEST_F(KivoListPageTest, LeavingOrForgettingConfirmsThenRemoves) {
    open();
    menu("Forget kivo");
    ASSERT_TRUE(host_->findText(QStringLiteral("Forget kivo?")));
    EXPECT_TRUE(host_->findText(QStringLiteral("Kivo will need to be set up again")));
    expectGolden("exit_sheet");
    host_->findText(QStringLiteral("Yes, forget")).tap();
    host_->update();
    EXPECT_EQ(engine_->calls, std::vector<QString>{QStringLiteral("remove K1")});
    EXPECT_FALSE(host_->findText(QStringLiteral("Forget kivo?")));
    EXPECT_TRUE(host_->findText(QStringLiteral("Add a physical boundary"))) << "the last Kivo gone, the empty page shows";
}

TEST_F(KivoListPageTest, ALockedKivoCannotBeRemoved) {
    // Locked when the sheet opens: the note explains and the button is off.
    engine_->locked = {QStringLiteral("K1")};
    open();
    menu("Forget kivo");
    EXPECT_TRUE(host_->findText(QStringLiteral("Settings are locked. Walk away to unlock.")));
    EXPECT_FALSE(host_->findText(QStringLiteral("Yes, forget")).isEnabled());
    host_->findText(QStringLiteral("Yes, forget")).tap();
    EXPECT_TRUE(engine_->calls.empty());
    EXPECT_TRUE(host_->pressKey(Key::Escape));
    host_->update();
    EXPECT_FALSE(host_->findText(QStringLiteral("Forget kivo?")));

    // Locked only when confirming: the gate explains and the Kivo stays.
    engine_->locked.clear();
    menu("Forget kivo");
    engine_->locked = {QStringLiteral("K1")};
    host_->findText(QStringLiteral("Yes, forget")).tap();
    EXPECT_EQ(engine_->calls, std::vector<QString>{QStringLiteral("lock prompt K1")});
    EXPECT_EQ(engine_->paired.size(), 1u);
}

TEST_F(KivoListPageTest, CardsShowStatusAndTheBluetoothWarningStandsAboveThem) {
    engine_->bluetooth = false;
    engine_->presence[QStringLiteral("K1")] = QStringLiteral("2 / 3");
    change([this](Kivo& k) { k.streakStartDate = qint64(at(2, 20, 12).timeIntervalSince1970()); });
    open();
    const auto warning = host_->findText(kivoBluetoothWarningTitle(KivoBluetoothIssue::off));
    ASSERT_TRUE(warning);
    EXPECT_LT(warning.frame().bottom(), host_->findText(QStringLiteral("Desk")).frame().top());
    expectGolden("list_page_dark");
    host_->findText(QStringLiteral("Desk")).tap();
    EXPECT_EQ(opened_, std::vector<QString>{QStringLiteral("open K1")});

    engine_->setPaired({});
    open();
    EXPECT_FALSE(host_->findText(kivoBluetoothWarningTitle(KivoBluetoothIssue::off))) << "no warning without a paired Kivo";
}

TEST_F(KivoListPageTest, StreaksHideForPublicKivosAndOnRequest) {
    Kivo kivo = makeKivo();
    kivo.streakStartDate = qint64(at(2, 20, 12).timeIntervalSince1970());
    const Date now = at(3, 4, 15);
    EXPECT_EQ(KivoListPage::shownStreakDays(kivo, false, now), 12);
    EXPECT_EQ(KivoListPage::shownStreakDays(kivo, true, now), 0);
    kivo.publicMode = true;
    EXPECT_EQ(KivoListPage::shownStreakDays(kivo, false, now), 0);
}

TEST_F(KivoListPageTest, AKivoPairedHereOpensOnceTheSheetIsGone) {
    open();
    host_->findText(QStringLiteral("Add kivo")).tap();
    host_->findText(QStringLiteral("Close pairing")).tap();
    host_->update();
    EXPECT_TRUE(opened_.empty()) << "closing without pairing opens nothing";

    host_->findText(QStringLiteral("Add kivo")).tap();
    host_->findText(QStringLiteral("Pair K9")).tap();
    EXPECT_TRUE(opened_.empty()) << "not while the sheet is up";
    host_->findText(QStringLiteral("Close pairing")).tap();
    host_->update();
    EXPECT_EQ(opened_, std::vector<QString>{QStringLiteral("open K9")});
}

TEST_F(KivoListPageTest, AKivoPairedOnTheEmptyPageOpensWhenTheListFirstShows) {
    engine_->setPaired({});
    open();
    EXPECT_TRUE(host_->findText(QStringLiteral("Add a physical boundary")));
    host_->findText(QStringLiteral("Pair kivo")).tap();
    host_->findText(QStringLiteral("Pair K9")).tap();
    engine_->setPaired({makeKivo(QStringLiteral("K9"))});
    host_->update();
    loop_.runUntilIdle();
    EXPECT_EQ(opened_, std::vector<QString>{QStringLiteral("open K9")});
    open();
    loop_.runUntilIdle();
    EXPECT_EQ(opened_.size(), 1u) << "taken once";

    // Too old by the time the list shows.
    storeRecentlyPairedKivoId(QStringLiteral("K9"), at(3, 4, 15));
    setNow(at(3, 4, 15).addingTimeInterval(6));
    open();
    loop_.runUntilIdle();
    EXPECT_EQ(opened_.size(), 1u);
}

// The store's page opens in the browser and the click is counted; a copy without a web store offers no button
// that could not open anything, and says why.
TEST_F(KivoListPageTest, TheEmptyPageOpensTheShopAndCountsTheClick) {
    engine_->setPaired({});
    open();
    host_->findText(QStringLiteral("See how kivo works")).tap();
    EXPECT_EQ(opened_, std::vector<QString>{QStringLiteral("https://shop.example/products/kivo")});
    const auto events = profile_.events();
    ASSERT_EQ(eventNames(events), (std::vector<QString>{"kivoBuyLinkOpened"}));
    EXPECT_EQ(events.front().properties->value(QStringLiteral("source")), QStringLiteral("macKivoPromo"));

    shopHost_.clear();
    open(ColorScheme::Dark, QSizeF(760, 760));
    EXPECT_FALSE(host_->findText(QStringLiteral("See how kivo works")).exists());
    EXPECT_EQ(host_->findId(QStringLiteral("shopUnavailable")).text(),
              QStringLiteral("The Kivo web page is not available: no web store is set up for this copy of PlumLoft."));
    EXPECT_TRUE(host_->findText(QStringLiteral("Pair kivo")).exists());
    expectGolden("empty_page_no_store");
}

TEST_F(KivoListPageTest, TheEmptyPageLooksAsDesigned) {
    engine_->setPaired({});
    open(ColorScheme::Dark, QSizeF(760, 760));
    expectGolden("empty_page_dark");
}

TEST_F(KivoListPageTest, MemberStatusesRefreshOnShowAndEveryMinute) {
    open();
    EXPECT_EQ(engine_->refreshes, 1);
    loop_.advance(60);
    EXPECT_EQ(engine_->refreshes, 2);
}

TEST_F(KivoListPageTest, TheReportCardOpensTheReportSheet) {
    open();
    host_->findText(QStringLiteral("Report an issue with kivo")).tap();
    EXPECT_TRUE(host_->findText(QStringLiteral("Report flow")));
    EXPECT_TRUE(host_->pressKey(Key::Escape));
    host_->update();
    EXPECT_FALSE(host_->findText(QStringLiteral("Report flow")));
}

TEST_F(KivoListPageTest, ACardThatOffersFocusStartsASessionWithoutOpeningTheKivo) {
    Kivo other = makeKivo(QStringLiteral("K2"));
    other.name = QStringLiteral("Shelf");
    other.locationTypeRaw = QStringLiteral("bedroom");
    engine_->setPaired({stored(), other});
    engine_->offersFocus = {QStringLiteral("K2")};
    open();
    const auto pills = host_->findAll(viewkit::testing::Query::text(QStringLiteral("Start focus")));
    ASSERT_EQ(pills.size(), 1u) << "only the Kivo that may offer focus has the pill";
    EXPECT_GT(pills.front().frame().top(), host_->findText(QStringLiteral("Shelf")).frame().bottom())
        << "the pill lies on the second card";
    expectGolden("list_page_focus");

    pills.front().tap();
    host_->update();
    ASSERT_TRUE(host_->findText(QStringLiteral("Rest of day"))) << "the bedroom's lengths";
    host_->findText(QStringLiteral("Rest of day")).tap();
    host_->update();
    EXPECT_EQ(engine_->calls, std::vector<QString>{QStringLiteral("focus K2 -1 app")});
    EXPECT_EQ(host_->sheetCount(), 0u);
    EXPECT_TRUE(opened_.empty()) << "the pill is not a click on the card";

    // A session running now takes the offer away at the wrapper's next tick.
    engine_->offersFocus.clear();
    setNow(at(3, 4, 15).addingTimeInterval(2.5));
    host_->advance(2.5);
    EXPECT_FALSE(host_->findText(QStringLiteral("Start focus")));
}

}  // namespace
}  // namespace plumloft
