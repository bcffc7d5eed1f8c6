#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "PlumLoft/group-editor/settings_access.h"
#include "PlumLoft/older-main-window/older_home_view.h"

namespace plumloft {

class AppService;
class KivoDetailEngine;
class KivoMembersSource;
class NotificationCenter;
class ReportBugViewModel;
class SettingsAppServices;

// What the older main window's pages are made from. The window model, the engine, the settings and the gate
// outlive the pages.
struct OlderHomeServices {
    OlderHomeModel* home = nullptr;
    RizovOdurivState* engine = nullptr;
    RizovOdurivGlobalSettings* settings = nullptr;
    PasswordGateManager* gate = nullptr;
    PresentApplicationPicker picker{};
    NotificationCenter* center = nullptr;
    // The general settings page's application services.
    std::shared_ptr<SettingsAppServices> appServices;
    // The bug report in progress (it survives switching pages) and how to send it.
    std::shared_ptr<ReportBugViewModel> reportBug;
    std::function<void()> submitReport{};
    // The paired Kivos and their members.
    std::shared_ptr<KivoDetailEngine> kivos;
    std::shared_ptr<KivoMembersSource> kivoMembers;
    // The browsers on this computer, which a Kivo's allow list may need.
    std::function<std::vector<BlockedAppInfo>()> installedBrowsers{};
    // The account row of a Kivo's members card.
    std::function<viewkit::View()> accountRow{};
    // The scan debug page; the default scans with the radio start-up installed.
    std::function<viewkit::View()> scanPage{};
    // The Kivo pairing sheet, given what to do with a paired Kivo's id and how to close.
    std::function<viewkit::View(std::function<void(QString)> onPaired, std::function<void()> onClose)> pairingSheet{};
    // The application's login item, which the launch-at-login prompt of the first open switches.
    AppService* loginItem = nullptr;
};

// Every page of the older main window: a group's classic page, the general settings page, the URL tester, the
// bug report, the Kivo scan page and a Kivo's detail page; and its launch-at-login prompt, Kivo pairing sheet,
// browser-permission panel and Kivo rows.
OlderHomeView::Pages olderHomePages(OlderHomeServices services);

}  // namespace plumloft
