#include "PlumLoft/model/kivo_tightening.h"

#include <gtest/gtest.h>

#include <functional>

#include "PlumLoft/model/kivo.h"
#include "PlumLoft/model/testing/kivo_test_support.h"

namespace plumloft {
namespace {

using testing::makeKivo;
using testing::testWindow;

BlockedAppInfo app(const char* bundle, const char* name = "App") {
    return BlockedAppInfo::make(QString(), QString::fromLatin1(name), QString::fromLatin1(bundle));
}

// A locked Kivo with something in every list the rules look at.
Kivo storedKivo() {
    Kivo kivo = makeKivo();
    kivo.sites = {QStringLiteral("news.example"), QStringLiteral("video.example")};
    kivo.apps = {app("org.chat"), app("org.game")};
    kivo.allowedSitesLocal = std::vector<QString>{QStringLiteral("docs.example"), QStringLiteral("mail.example")};
    kivo.whitelistedAppsRaw = std::vector<BlockedAppInfo>{app("org.editor"), app("org.terminal")};
    kivo.allowAllWebsites = true;
    kivo.lockSettings = true;
    kivo.lockTypeRaw = QStringLiteral("passcode");
    kivo.lockPasscode = QStringLiteral("1234");
    kivo.blockIntervalsRaw = std::vector<ScheduleInterval>{testWindow(540, 1020, DayFlags::monday, "B1")};
    kivo.breakIntervalsRaw = std::vector<ScheduleInterval>{testWindow(720, 780, DayFlags::monday, "R1")};
    return kivo;
}

struct EditCase {
    const char* name;
    std::function<void(Kivo&)> edit;
    bool tightening;
};

TEST(KivoTighteningTest, OnlyEditsThatBlockMoreOrAllowLessPass) {
    const EditCase cases[] = {
        {"nothing changed", [](Kivo&) {}, true},
        {"blocked site added", [](Kivo& k) { k.sites.push_back(QStringLiteral("shop.example")); }, true},
        {"blocked sites reordered and repeated",
         [](Kivo& k) {
             k.sites = {QStringLiteral("video.example"), QStringLiteral("news.example"), QStringLiteral("news.example")};
         },
         true},
        {"blocked app added", [](Kivo& k) { k.apps.push_back(app("org.mail")); }, true},
        {"blocked app renamed", [](Kivo& k) { k.apps[0] = app("org.chat", "Renamed"); }, true},
        {"allowed site removed", [](Kivo& k) { k.allowedSitesLocal->pop_back(); }, true},
        {"allowed app removed", [](Kivo& k) { k.whitelistedAppsRaw->pop_back(); }, true},
        {"allow all websites off", [](Kivo& k) { k.allowAllWebsites = false; }, true},
        {"several tightenings at once",
         [](Kivo& k) {
             k.sites.push_back(QStringLiteral("shop.example"));
             k.allowedSitesLocal = std::vector<QString>{};
             k.allowAllWebsites.reset();
         },
         true},
        {"blocked site removed", [](Kivo& k) { k.sites.pop_back(); }, false},
        {"blocked site changed case", [](Kivo& k) { k.sites[0] = QStringLiteral("News.example"); }, false},
        {"blocked app removed", [](Kivo& k) { k.apps.pop_back(); }, false},
        {"allowed site added", [](Kivo& k) { k.allowedSitesLocal->push_back(QStringLiteral("x.example")); }, false},
        {"allowed app added", [](Kivo& k) { k.whitelistedAppsRaw->push_back(app("org.game")); }, false},
        {"allow-list mode on", [](Kivo& k) { k.loftPhoneMode = true; }, false},
        {"renamed", [](Kivo& k) { k.name = QStringLiteral("Other"); }, false},
        {"radius changed", [](Kivo& k) { k.radiusMeters = 1; }, false},
        {"mode changed", [](Kivo& k) { k.modeRaw = QStringLiteral("outside"); }, false},
        {"Bluetooth-off behaviour changed", [](Kivo& k) { k.blockBluetoothOffMode = QStringLiteral("alwaysLock"); }, false},
        {"lock passcode changed", [](Kivo& k) { k.lockPasscode = QStringLiteral("0000"); }, false},
        {"lock switched off", [](Kivo& k) { k.lockSettings = false; }, false},
        {"focus lengths changed", [](Kivo& k) { k.focusLengthsRaw = std::vector<qint64>{10}; }, false},
        {"custom websites changed", [](Kivo& k) { k.customWebsites = std::vector<QString>{}; }, false},
        {"block window added", [](Kivo& k) { k.blockIntervalsRaw->push_back(testWindow(0, 1440, DayFlags::everyDay, "B2")); },
         false},
        {"break window removed", [](Kivo& k) { k.breakIntervalsRaw->clear(); }, false},
    };
    for (const EditCase& c : cases) {
        Kivo proposed = storedKivo();
        c.edit(proposed);
        EXPECT_EQ(isTighteningEdit(storedKivo(), proposed), c.tightening) << c.name;
    }
}

TEST(KivoTighteningTest, AbsentAllowListsTakeTighteningEdits) {
    Kivo stored = makeKivo();
    stored.allowAllWebsites = false;

    Kivo withBlockedSite = stored;
    withBlockedSite.sites.push_back(QStringLiteral("news.example"));
    EXPECT_TRUE(isTighteningEdit(stored, withBlockedSite));

    Kivo emptyAllowedApps = stored;
    emptyAllowedApps.whitelistedAppsRaw = std::vector<BlockedAppInfo>{};
    EXPECT_TRUE(isTighteningEdit(stored, emptyAllowedApps)) << "an absent list counts as empty";

    Kivo allowAll = stored;
    allowAll.allowAllWebsites = true;
    EXPECT_FALSE(isTighteningEdit(stored, allowAll));
    EXPECT_FALSE(isTighteningEdit(makeKivo(), allowAll)) << "absent counts as off";

    // The effective allowed-sites list falls back to customWebsites when allowedSitesLocal is absent.
    Kivo custom = makeKivo();
    custom.customWebsites = std::vector<QString>{QStringLiteral("docs.example")};
    Kivo allowsMore = custom;
    allowsMore.allowedSitesLocal = std::vector<QString>{QStringLiteral("docs.example"), QStringLiteral("x.example")};
    EXPECT_FALSE(isTighteningEdit(custom, allowsMore));
}

TEST(KivoTighteningTest, ScheduleEditsPassOnlyWhenNoMinuteBlocksLess) {
    const EditCase cases[] = {
        {"full-block window added",
         [](Kivo& k) { k.blockIntervalsRaw->push_back(testWindow(1200, 1380, DayFlags::tuesday, "B2")); }, true},
        {"break window removed", [](Kivo& k) { k.breakIntervalsRaw->clear(); }, true},
        {"full-block window widened", [](Kivo& k) { (*k.blockIntervalsRaw)[0].endMinute = 1200; }, true},
        {"full-block window shortened", [](Kivo& k) { (*k.blockIntervalsRaw)[0].endMinute = 900; }, false},
        {"full-block window removed",
         [](Kivo& k) {
             k.blockIntervalsRaw->clear();
             k.focusEnabledRaw = true;
         },
         false},
        {"break window added", [](Kivo& k) { k.breakIntervalsRaw->push_back(testWindow(600, 660, DayFlags::monday, "R2")); },
         false},
        {"window added together with a rename",
         [](Kivo& k) {
             k.blockIntervalsRaw->push_back(testWindow(0, 1440, DayFlags::everyDay, "B2"));
             k.name = QStringLiteral("Other");
         },
         false},
    };
    for (const EditCase& c : cases) {
        Kivo proposed = storedKivo();
        c.edit(proposed);
        EXPECT_EQ(isTighteningEdit(storedKivo(), proposed, KivoScheduleEdits::notLoosened), c.tightening) << c.name;
    }
}

TEST(KivoTighteningTest, AKivoWithoutActiveWindowsBlocksAllWeekSoItsFirstWindowLoosensIt) {
    Kivo allWeek = makeKivo();
    allWeek.blockIntervalsRaw = std::vector<ScheduleInterval>{testWindow(540, 1020, DayFlags(), "idle")};
    Kivo firstWindow = allWeek;
    firstWindow.blockIntervalsRaw->push_back(testWindow(540, 1020, DayFlags::monday, "B1"));
    EXPECT_FALSE(isTighteningEdit(allWeek, firstWindow, KivoScheduleEdits::notLoosened));

    Kivo allDayEveryDay = allWeek;
    allDayEveryDay.blockIntervalsRaw = std::vector<ScheduleInterval>{testWindow(0, 1440, DayFlags::everyDay, "B1")};
    EXPECT_TRUE(isTighteningEdit(allWeek, allDayEveryDay, KivoScheduleEdits::notLoosened));
}

}  // namespace
}  // namespace plumloft
