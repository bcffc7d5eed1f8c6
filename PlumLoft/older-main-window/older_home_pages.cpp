#include "PlumLoft/older-main-window/older_home_pages.h"

#include "PlumLoft/legacy-settings/shield_settings_view.h"
#include "PlumLoft/url-tester/url_tester_view.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

OlderHomeView::Pages olderHomePages(RizovOdurivState& engine, RizovOdurivGlobalSettings& settings, PasswordGateManager& gate,
                                    PresentApplicationPicker picker, NotificationCenter* center) {
    const ShieldSettingsServices services{&engine, &settings, requestAccessThrough(gate), std::move(picker), nullptr, center};
    OlderHomeView::Pages pages;
    pages.page = [services, engine = &engine](const SelectedPage& page, bool isNewGroup) -> View {
        switch (page.kind) {
        case SelectedPage::Kind::instanceSettings:
            // The classic page edits the engine's selected group, which choosing the page set.
            return Make<ShieldSettingsView>(services, isNewGroup);
        case SelectedPage::Kind::urlTester:
            return URLTesterPage(*engine);
        case SelectedPage::Kind::globalSettings:
        case SelectedPage::Kind::reportBug:
        case SelectedPage::Kind::kivoScan:
        case SelectedPage::Kind::kivo:
            break;
        }
        return EmptyView();
    };
    return pages;
}

}  // namespace plumloft
