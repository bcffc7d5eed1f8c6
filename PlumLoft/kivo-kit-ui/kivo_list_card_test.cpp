#include "PlumLoft/kivo-kit-ui/kivo_list_card.h"

#include <gtest/gtest.h>

#include "PlumLoft/kivo-kit-ui/kivo_report_issue.h"
#include "PlumLoft/ui-kit/testing/screen_test_support.h"
#include "viewkit/controls.h"

namespace plumloft {
namespace {

using namespace viewkit;
using SummaryKind = KivoSelectionSummaryLine::Kind;
using viewkit::testing::HeadlessHost;

Kivo kivoWith(int sites, int apps, bool allowList = false) {
    Kivo kivo;
    kivo.id = QStringLiteral("PL-0A1B2C3D4E5F");
    kivo.name = QStringLiteral("Desk");
    for (int i = 0; i < sites; ++i) {
        kivo.sites.push_back(QStringLiteral("site%1.example").arg(i));
    }
    for (int i = 0; i < apps; ++i) {
        kivo.apps.push_back(BlockedAppInfo::make(QString(), QStringLiteral("App %1").arg(i), QStringLiteral("org.app%1").arg(i)));
    }
    if (allowList) {
        kivo.loftPhoneMode = true;
    }
    return kivo;
}

class KivoListCardTest : public ::testing::Test {
protected:
    KivoListCardTest() { plumloft::testing::registerScreenResources(); }
};

TEST_F(KivoListCardTest, TheSummaryTakesTheFirstLineThatFits) {
    const Kivo twelve = kivoWith(12, 2);
    const double eight = kivoSelectionChipRowWidth(twelve, 8);
    const double seven = kivoSelectionChipRowWidth(twelve, 7);
    const double one = kivoSelectionChipRowWidth(twelve, 1);
    ASSERT_LT(seven, eight);
    ASSERT_LT(one, seven);
    struct Case {
        const char* name;
        Kivo kivo;
        double width;
        KivoSelectionSummaryLine line;
    };
    const Case cases[] = {
        {"allow list ignores everything else", kivoWith(0, 0, true), 500, {SummaryKind::allowList}},
        {"nothing chosen", kivoWith(0, 0), 500, {SummaryKind::noneSelected}},
        {"apps only", kivoWith(0, 3), 500, {SummaryKind::appsOnly}},
        {"wide: eight chips", twelve, eight, {SummaryKind::chips, 8}},
        {"a little narrower drops one", twelve, eight - 1, {SummaryKind::chips, 7}},
        {"one chip still fits", twelve, one, {SummaryKind::chips, 1}},
        {"not even one chip", twelve, one - 1, {SummaryKind::siteCount}},
        {"one site that fits", kivoWith(1, 0), 500, {SummaryKind::chips, 1}},
        {"one site that does not", kivoWith(1, 0), 10, {SummaryKind::siteCount}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kivoSelectionSummaryLine(c.kivo, c.width), c.line) << c.name;
    }
    EXPECT_GT(kivoSelectionChipRowWidth(kivoWith(300, 0), 8), 0) << "hundreds of sites measure no more than eight chips";
}

TEST_F(KivoListCardTest, CountTexts) {
    EXPECT_EQ(kivoAppCountText(kivoWith(0, 0), false), std::nullopt);
    EXPECT_EQ(kivoAppCountText(kivoWith(0, 1), false), QStringLiteral("1 app"));
    EXPECT_EQ(kivoAppCountText(kivoWith(0, 3), false), QStringLiteral("3 apps"));
    EXPECT_EQ(kivoAppCountText(kivoWith(0, 2), true), QStringLiteral("\u00B7 2 apps"));
    EXPECT_EQ(kivoSiteCountText(1), QStringLiteral("1 site"));
    EXPECT_EQ(kivoSiteCountText(12), QStringLiteral("12 sites"));
}

TEST_F(KivoListCardTest, TheCardOpensOnAClickAndItsMenuDoesNot) {
    int opened = 0;
    int menus = 0;
    KivoListCardContent content;
    content.kivo = kivoWith(12, 2);
    content.chip = {QStringLiteral("Blocking"), DSColor::fgWarning()};
    content.members = QStringLiteral("2 / 3");
    content.streakDays = 4;
    content.onOpen = [&] { ++opened; };
    content.menuItems = [&] {
        ++menus;
        return std::vector<KivoMenuItem>{{QStringLiteral("Leave kivo")}};
    };
    HeadlessHost host([&] { return KivoListCard(content).padding(16); }, QSizeF(640, 200), plumloft::testing::appEnvironment());
    for (const char* text : {"Desk", "2 / 3", "site0.example"}) {
        host.findText(QString::fromUtf8(text)).tap();
    }
    EXPECT_EQ(opened, 3) << "the whole card is the button";
    ASSERT_TRUE(host.findLabel(QStringLiteral("Desk options")).openMenu());
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(opened, 3) << "the menu button is outside the card's button";
    EXPECT_TRUE(host.findText(QStringLiteral("\u00B7 2 apps")));
}

TEST_F(KivoListCardTest, ACardWithoutMenuKeepsNoRoomForIt) {
    KivoListCardContent content;
    content.kivo = kivoWith(0, 1);
    content.kivo.name.clear();
    content.chip = {QStringLiteral("Blocking"), DSColor::fgWarning()};
    content.focusSpace = 44;
    HeadlessHost plain([&] { return KivoListCard(content); }, QSizeF(600, 200), plumloft::testing::appEnvironment());
    EXPECT_TRUE(plain.findText(content.kivo.id)) << "an unnamed Kivo shows its id";
    EXPECT_FALSE(plain.findLabel(QStringLiteral(" options")));
    const double chipRight = plain.findText(QStringLiteral("Blocking")).frame().right();
    content.menuItems = [] { return std::vector<KivoMenuItem>{}; };
    HeadlessHost withMenu([&] { return KivoListCard(content); }, QSizeF(600, 200));
    EXPECT_NEAR(chipRight - withMenu.findText(QStringLiteral("Blocking")).frame().right(), 38, 0.5);
}

TEST_F(KivoListCardTest, CardsLookAsDesigned) {
    HeadlessHost host(
        [] {
            KivoListCardContent blocking;
            blocking.kivo = kivoWith(12, 2);
            blocking.chip = {QStringLiteral("Blocking"), DSColor::fgWarning()};
            blocking.members = QStringLiteral("2 / 3");
            blocking.streakDays = 12;
            blocking.menuItems = [] { return std::vector<KivoMenuItem>{}; };
            KivoListCardContent off;
            off.kivo = kivoWith(0, 0);
            off.kivo.name = QStringLiteral("Bedroom");
            off.kivo.isDisabled = true;
            off.chip = {QStringLiteral("Disabled"), DSColor::fgSecondary()};
            KivoListCardContent syncing;
            syncing.kivo = kivoWith(0, 3, true);
            syncing.kivo.name = QStringLiteral("Studio");
            syncing.kivo.isDisabled = true;
            syncing.isSyncing = true;
            syncing.chip = {QStringLiteral("Syncing"), DSColor::fgAccent()};
            return VStack(HorizontalAlignment::leading(), 16,
                          {KivoListCard(blocking), KivoListCard(off), KivoListCard(syncing), KivoReportIssueCard([] {})})
                .padding(16)
                .background(DSColor::bgPrimary());
        },
        QSizeF(640, 460), plumloft::testing::appEnvironment());
    plumloft::testing::expectMatchesGolden(host, __FILE__, QStringLiteral("list_cards_dark"));
}

TEST_F(KivoListCardTest, TheReportCardIsOneButtonAndItsSheetStartsAFreshReport) {
    int taps = 0;
    HeadlessHost card([&] { return KivoReportIssueCard([&] { ++taps; }); }, QSizeF(600, 80), plumloft::testing::appEnvironment());
    card.findText(QStringLiteral("Report an issue with kivo")).tap();
    EXPECT_EQ(taps, 1);

    int made = 0;
    int closed = 0;
    for (int opening = 1; opening <= 2; ++opening) {
        HeadlessHost sheet(
            [&] {
                return Make<KivoReportIssueSheet>(
                    std::function<View()>([&] {
                        ++made;
                        return Text(QStringLiteral("Step one")).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
                    }),
                    std::function<void()>([&] { ++closed; }));
            },
            QSizeF(640, 640), plumloft::testing::appEnvironment());
        sheet.update();
        sheet.update();
        EXPECT_EQ(made, opening) << "one report per opening, kept across redraws";
        EXPECT_TRUE(sheet.pressKey(Key::Escape));
        EXPECT_EQ(closed, opening);
    }
}

}  // namespace
}  // namespace plumloft
