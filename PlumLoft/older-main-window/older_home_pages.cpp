#include "PlumLoft/older-main-window/older_home_pages.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/browser/permissions_status.h"
#include "PlumLoft/bug-report/report_bug_view.h"
#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_session.h"
#include "PlumLoft/kivo-kit-ui/kivo_scan_debug_view.h"
#include "PlumLoft/kivo-settings-ui/kivo_detail_view.h"
#include "PlumLoft/legacy-settings/permissions_view.h"
#include "PlumLoft/legacy-settings/shield_settings_view.h"
#include "PlumLoft/older-main-window/trigger_always_on_view.h"
#include "PlumLoft/settings-window/global_settings_view.h"
#include "PlumLoft/settings-window/settings_app_services.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/url-tester/url_tester_view.h"
#include "platform/foundation/calendar.h"
#include "platform/foundation/clock.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

template <typename T>
std::shared_ptr<T> unowned(T* object) {
    return std::shared_ptr<T>(std::shared_ptr<T>(), object);
}

// A page that fills the detail column from its top.
View filling(View page) {
    return std::move(page).frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::top()});
}

}  // namespace

OlderHomeView::Pages olderHomePages(OlderHomeServices services) {
    // The group page's review check, once due, offers the review row in the sidebar.
    const ShieldSettingsServices shield{services.engine,
                                        services.settings,
                                        requestAccessThrough(*services.gate),
                                        services.picker,
                                        nullptr,
                                        services.center,
                                        [home = services.home] { home->shouldShowReviewView.set(true); }};
    OlderHomeView::Pages pages;
    pages.page = [services, shield](const SelectedPage& page, bool isNewGroup) -> View {
        OlderHomeModel* home = services.home;
        switch (page.kind) {
        case SelectedPage::Kind::instanceSettings:
            // The classic page edits the engine's selected group, which choosing the page set.
            return Make<ShieldSettingsView>(shield, isNewGroup);
        case SelectedPage::Kind::urlTester:
            return URLTesterPage(*services.engine);
        case SelectedPage::Kind::globalSettings:
            return filling(Make<GlobalSettingsView>())
                .environmentObject(unowned(services.settings))
                .environmentObject(unowned(services.gate))
                .environmentObject(services.appServices);
        case SelectedPage::Kind::reportBug:
            return filling(ReportBugView(services.reportBug, services.submitReport));
        case SelectedPage::Kind::kivoScan:
            return filling(services.scanPage ? services.scanPage() : View(Make<KivoScanDebugView>()));
        case SelectedPage::Kind::kivo:
            return filling(Make<KivoDetailView>(
                page.kivoId,
                KivoDetailView::Services{services.kivos,
                                         services.kivoMembers,
                                         services.accountRow,
                                         {},
                                         {},
                                         services.picker,
                                         services.installedBrowsers},
                std::function<void()>([home] { home->kivoDeleted(); }),
                std::function<void()>([home] { home->selectPage(SelectedPage::of(SelectedPage::Kind::kivoScan)); })));
        }
        return EmptyView();
    };
    if (services.loginItem) {
        pages.alwaysOnPrompt = [loginItem = services.loginItem](Binding<bool> shown) {
            return Make<TriggerAlwaysOnView>(loginItem, std::move(shown));
        };
    }
    if (services.pairingSheet) {
        pages.kivoPairing = [sheet = services.pairingSheet, home = services.home](std::function<void(QString)> onPaired) {
            return sheet(std::move(onPaired), [home] { home->showKivoPairing.set(false); });
        };
    }
    pages.permissionsPanel = [engine = services.engine] {
        return Make<PermissionsView>(PermissionsView::defaultFirefoxInfoMessage(), PermissionsView::defaultDiaInfoMessage())
            .environmentObject(unowned(&engine->permissionStatus()));
    };
    if (services.kivos) {
        pages.kivoRows = [kivos = services.kivos] {
            const Date now = Clock::current().now();
            const Calendar calendar = Calendar::current();
            std::vector<OlderKivoRow> rows;
            for (const Kivo& kivo : kivos->kivos()) {
                const KivoMacStatus status = kivos->status(kivo);
                rows.push_back({kivo.id, kivo.name, status.status,
                                olderKivoSubtitle(kivos->isUpdatingPosition(kivo.id), kivos->positionText(kivo),
                                                  status.title(now, calendar))});
            }
            return rows;
        };
        pages.kivoChanges = services.kivos;
    }
    return pages;
}

}  // namespace plumloft
