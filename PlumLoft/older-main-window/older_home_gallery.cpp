#include "PlumLoft/older-main-window/older_home_gallery.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/browser/permissions_status.h"
#include "PlumLoft/bug-report/report_bug_view_model.h"
#include "PlumLoft/kivo-members-ui/testing/fake_kivo_members_source.h"
#include "PlumLoft/kivo-settings-ui/testing/fake_kivo_detail_engine.h"
#include "PlumLoft/older-main-window/older_home_pages.h"
#include "PlumLoft/settings-window/settings_app_services.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/service-management/fake_service_management.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

KivoMemberDisplay sampleDevice(const char* id, const char* user, const char* name, const char* platform, bool owner,
                               bool thisDevice) {
    return {QString::fromLatin1(id),
            QString::fromLatin1(user),
            QString::fromLatin1(name),
            QString::fromLatin1(name),
            QString::fromLatin1(platform),
            owner,
            thisDevice};
}

// Two Kivos: a shared desk Kivo with a streak, and a bedroom Kivo on a break.
std::shared_ptr<testing::FakeKivoDetailEngine> sampleKivos() {
    auto kivos = std::make_shared<testing::FakeKivoDetailEngine>();
    const qint64 now = qint64(Clock::current().now().timeIntervalSince1970());
    Kivo desk;
    desk.id = QStringLiteral("desk");
    desk.name = QStringLiteral("Desk");
    desk.modeRaw = QStringLiteral("inside");
    desk.radiusMeters = 2.4;
    desk.cloudDocId = QStringLiteral("desk-doc");
    desk.isCloudOwner = true;
    desk.streakStartDate = now - 9 * 86400;
    kivos->put(desk);
    Kivo bedroom = desk;
    bedroom.id = QStringLiteral("bedroom");
    bedroom.name = QStringLiteral("Bedroom");
    bedroom.cloudDocId.reset();
    bedroom.disabledUntil = now + 3600;
    kivos->put(bedroom);
    kivos->settings.positionTexts[desk.id] = QStringLiteral("You're inside");
    kivos->statusNow = KivoMacStatus::of(KivoMacStatus::Case::blocking);
    return kivos;
}

}  // namespace

std::vector<GalleryEntry> olderHomeGalleryEntries(RizovOdurivState& engine, RizovOdurivGlobalSettings& settings,
                                                  PasswordGateManager& gate, NotificationCenter& center,
                                                  Defaults& sharedDefaults) {
    const auto kivos = sampleKivos();
    auto members = std::make_shared<testing::FakeMembersSource>();
    members->rows = {sampleDevice("mac", "me", "Sam Reed", "macos", true, true),
                     sampleDevice("phone", "me", "Sam Reed", "ios", true, false),
                     sampleDevice("ana", "ana", "Ana Cruz", "ios", false, false)};
    auto appServices = std::make_shared<SettingsAppServices>();
    appServices->shortVersion = QStringLiteral("1.0");
    appServices->buildVersion = QStringLiteral("100");
    auto reportBug = std::make_shared<ReportBugViewModel>();
    static FakeAppService loginItem;
    const auto theme = std::make_shared<AppConfig>();

    // Each entry has a window of its own, so one entry's page stays where it was left.
    const auto window = [&engine, &settings, &gate, &center, &sharedDefaults, kivos, members, appServices, reportBug,
                         theme](std::function<void(OlderHomeModel&)> arrange) {
        return [&engine, &settings, &gate, &center, &sharedDefaults, kivos, members, appServices, reportBug, theme, arrange] {
            const auto home = std::make_shared<OlderHomeModel>(
                OlderHomeModel::Services{&engine, &settings, &gate, &sharedDefaults, &center, {}, {}, {}, {}});
            OlderHomeServices services;
            services.home = home.get();
            services.engine = &engine;
            services.settings = &settings;
            services.gate = &gate;
            services.center = &center;
            services.appServices = appServices;
            services.reportBug = reportBug;
            // The gallery sends nothing: a submission shows the uploading page and stays there.
            services.submitReport = [reportBug] { reportBug->reportState.set(MacBugReportState::Uploading{0.1}); };
            services.kivos = kivos;
            services.kivoMembers = members;
            services.loginItem = &loginItem;
            View shown = Make<OlderHomeView>(home, &engine, &settings, &gate, olderHomePages(services))
                             .frame({.width = 1100, .height = 760})
                             .environmentObject(theme)
                             .onAppear([home, arrange] {
                                 // After the window's own appear, which opens on the first group.
                                 RunLoop::main().post([home, arrange] { arrange(*home); });
                             });
            return shown;
        };
    };
    return {
        {QStringLiteral("Older main window"), window([](OlderHomeModel&) {})},
        {QStringLiteral("Older main window: browser permissions"), window([&engine](OlderHomeModel& home) {
             // Two browsers on this computer, one of them with the extension connected.
             PermissionsStatus& browsers = engine.permissionStatus();
             browsers.chromeInstalled.set(true);
             browsers.chromePermissionGranted.set(true);
             browsers.braveInstalled.set(true);
             home.checkBrowserPermissions();
         })},
        {QStringLiteral("Older main window: Kivo page"),
         window([](OlderHomeModel& home) { home.selectPage(SelectedPage::kivo(QStringLiteral("desk"))); })},
    };
}

}  // namespace plumloft
