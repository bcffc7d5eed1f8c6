#include "PlumLoft/main-window/redesign_root_view.h"

#include "PlumLoft/blocking/rizov_oduriv_state.h"
#include "PlumLoft/main-window/first_run_view.h"
#include "PlumLoft/main-window/launch_at_login.h"
#include "PlumLoft/main-window/redesign_sidebar.h"
#include "PlumLoft/main-window/shell_environment.h"
#include "PlumLoft/main-window/shell_notices_view.h"
#include "PlumLoft/ui-kit/browser_connection_banner.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/system_browser_card.h"
#include "PlumLoft/websites-home/quick_disable_drawer_state.h"
#include "PlumLoft/websites-home/websites_environment.h"
#include "PlumLoft/websites-home/websites_home_view.h"
#include "PlumLoft/websites-home/websites_kit.h"
#include "platform/analytics/logger.h"
#include "platform/foundation/defaults.h"
#include "platform/foundation/text_logger.h"
#include "viewkit/controls.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

// Where the window's own title-bar buttons end; the floating sidebar toggle sits right of them.
constexpr double kControlsMaxX = 68;
constexpr double kControlsCenterY = 14;
// The notices' distance from the top of the content (below the window's title-bar buttons) and from the sides.
constexpr double kNoticesTopInset = 8;
constexpr double kNoticesSideInset = 16;
// The width a page needs for its cards and rows: the window's smallest designed width less the sidebar. A tiling
// desktop gives windows any width; narrower, the page keeps this width and scrolls sideways instead of losing its
// right side past the window's edge.
constexpr double kPageMinimumWidth = 900 - 248;

// A button nobody sees that carries a window shortcut.
View shortcutCarrier(KeyboardShortcut shortcut, std::function<void()> action) {
    return Button(EmptyView(), std::move(action)).keyboardShortcut(shortcut).frame(0, 0).opacity(0).accessibilityHidden();
}

}  // namespace

RedesignRootView::RedesignRootView()
    : model_(this, [this] {
          ShellEnvironment& shell = *shell_;
          WebsitesEnvironment& env = *environment_;
          return std::make_shared<ShellRootModel>(ShellRootModel::Environment{env.engine, env.settings, env.suite, env.center,
                                                                              QuickDisableDrawerState::shared(), shell.loginItem,
                                                                              shell.pairedKivoIds, shell.observePairedKivoIds});
      }) {}

View RedesignRootView::detailPage() {
    ShellRootModel* model = model_.get().get();
    ShellEnvironment& shell = *shell_;
    const RedesignRoute route = *model->route;
    const auto websites = [model] {
        return Make<WebsitesHomeView>([model](const QUuid& id) { model->setRoute(RedesignRoute::group(id)); },
                                      [model] { model->addGroupAndOpen(); });
    };
    switch (model->page()) {
    case ShellRootModel::Page::groupEditor:
        if (shell.groupEditor) {
            return shell.groupEditor(route.groupId, [model] { model->setRoute(RedesignRoute::websites()); })
                .id(route.groupId.toString());
        }
        return websites();
    case ShellRootModel::Page::dailyGoal:
        if (shell.dailyGoalPage) {
            return shell.dailyGoalPage([model](const QUuid& id) { model->setRoute(RedesignRoute::group(id)); },
                                       [model] { return model->addNewGroup(); });
        }
        return websites();
    case ShellRootModel::Page::kivoSettings:
        if (shell.kivoSettingsPage) {
            return shell.kivoSettingsPage(route.kivoId, [model] { model->setRoute(RedesignRoute::kivo()); });
        }
        [[fallthrough]];
    case ShellRootModel::Page::kivoList:
    case ShellRootModel::Page::kivoEmpty:
        if (shell.kivoPage) {
            return shell.kivoPage([model](const QString& id) { model->setRoute(RedesignRoute::kivoSettings(id)); },
                                  [model] { model->addKivo(); });
        }
        return websites();
    case ShellRootModel::Page::websites:
        break;
    }
    return websites();
}

View RedesignRootView::toolSheet(ShellTool tool) {
    ShellRootModel* model = model_.get().get();
    ShellEnvironment& shell = *shell_;
    View content;
    // The sheet is measured at its ideal size; the column is given the content's width so that the header's
    // spacer and the divider span the sheet instead of keeping their own ideal widths.
    std::optional<double> width;
    if (tool == ShellTool::browserPermissions) {
        constexpr double kPermissionsWidth = 480;
        content = shell.browserAccess
                      ? ScrollView(Make<SystemBrowserAccessList>(shell.browserAccess).padding(20)).frame(kPermissionsWidth, 380)
                      : EmptyView();
        width = kPermissionsWidth;
    } else if (const auto found = shell.tools.find(tool); found != shell.tools.end()) {
        content = found->second().frame({.minWidth = 640, .idealWidth = 720, .minHeight = 480, .idealHeight = 620});
        width = 720;
    }
    View column =
        VStack(HorizontalAlignment::leading(), 0,
               {sheetHeader(title(tool), [model] { model->tool.set(std::nullopt); }),
                View(Rectangle()).foregroundColor(Color(QColor(255, 255, 255)).opacity(0.07)).frame({.height = 1}), content});
    if (width) {
        column = column.frame({.width = *width});
    }
    return column.background(View(DSColor::bgPrimary()).ignoresSafeArea()).preferredColorScheme(ColorScheme::Dark);
}

View RedesignRootView::workingLayout() {
    ShellRootModel* model = model_.get().get();
    const bool sidebar = *model->isSidebarVisible;
    const auto toggle = [model] { model->toggleSidebar(); };
    Views row;
    if (sidebar) {
        row.push_back(Make<RedesignSidebar>(model_.get(), kControlsCenterY));
    }
    // Above whichever page shows: while it is there, no website is paused or blocked.
    const View detail = Make<BrowserConnectionBanner>(shell_->browserConnection, detailPage(), EdgeInsets{16, 24, 0, 24}, 0);
    const double leadingInset = sidebar ? 0 : kControlsMaxX + 12 + 30 + 8;
    const View page = detail.frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                          .padding(edges::leading, leadingInset)
                          .background(View(DSColor::bgPrimary()).ignoresSafeArea());
    row.push_back(GeometryReader([page, needed = kPageMinimumWidth + leadingInset](const GeometryProxy& proxy) -> View {
        if (proxy.size.width() >= needed) {
            return page.frame({.width = proxy.size.width(), .height = proxy.size.height()});
        }
        return ScrollView(page.frame({.width = needed, .height = proxy.size.height()}), scrollaxes::horizontal)
            .accessibilityIdentifier(QStringLiteral("narrowPage"))
            .frame({.width = proxy.size.width(), .height = proxy.size.height()});
    }));
    View layout = HStack(VerticalAlignment::center(), 0, std::move(row)).animation(Animation::easeInOut(0.2), sidebar);
    if (!sidebar) {
        layout = layout.overlay(
            ShellSidebarToggle(false, toggle).padding(EdgeInsets{std::max(kControlsCenterY - 15, 0.0), kControlsMaxX + 12, 0, 0}),
            Alignment::topLeading());
    }
    return layout;
}

View RedesignRootView::body() {
    ShellRootModel* model = model_.get().get();
    View content;
    if (*model->showsFirstRun) {
        content = Make<FirstRunView>([model] { model->finishFirstRun(); });
    } else if (*model->showsLaunchAtLoginPrompt) {
        content = Make<ShellLaunchAtLoginPrompt>([model] { model->setShowsLaunchAtLoginPrompt(false); });
    } else {
        content = workingLayout();
    }
    ShellEnvironment* shell = shell_.get().get();
    if (shell->notices) {
        std::function<void()> reportBug;
        if (shell->tools.count(ShellTool::reportBug)) {
            reportBug = [model] { model->tool.set(ShellTool::reportBug); };
        }
        // Above whatever the window shows, the first run included: a user whose groups were set aside sees it.
        content = VStack(HorizontalAlignment::center(), 0,
                         {Make<ShellNoticesView>(shell->notices, shell->workspace, std::move(reportBug))
                              .padding(EdgeInsets{kNoticesTopInset, kNoticesSideInset, 0, kNoticesSideInset}),
                          content.frame({.maxWidth = kInfinity, .maxHeight = kInfinity})});
    }
    const View shortcuts =
        ZStack({shortcutCarrier(KeyboardShortcut::of(QStringLiteral(","), modifiers::command),
                                [model, shell] {
                                    if (*model->shortcutsEnabled) {
                                        shell->openSettings();
                                    }
                                }),
                shortcutCarrier(KeyboardShortcut::of(QStringLiteral("s"), modifiers::command | modifiers::control), [model] {
                    if (*model->shortcutsEnabled) {
                        model->toggleSidebar();
                    }
                })});
    return content.frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .background(ZStack({View(DSColor::bgPrimary()).ignoresSafeArea(), shortcuts}))
        .preferredColorScheme(ColorScheme::Dark)
        .onAppear([model] { model->onAppear(); })
        .sheet(Binding<bool>([model] { return model->tool->has_value(); },
                             [model](bool shown) {
                                 if (!shown) {
                                     model->tool.set(std::nullopt);
                                 }
                             }),
               [this, model] { return model->tool->has_value() ? toolSheet(**model->tool) : EmptyView(); });
}

View ShellLaunchAtLoginPrompt::body() {
    WebsitesEnvironment& env = *environment_;
    ShellEnvironment& shell = *shell_;
    const auto answered = [&env] { env.suite.setBool(QStringLiteral("redesign.launchAtLoginPromptAnswered"), true); };
    return VStack(HorizontalAlignment::center(), 0,
                  {Spacer(),
                   VStack(HorizontalAlignment::center(), 12,
                          {Text(QStringLiteral("Open PlumLoft at login?"))
                               .font(SystemFont::stepTitle())
                               .foregroundColor(DSColor::fgPrimary())
                               .multilineTextAlignment(TextAlignment::Center),
                           Text(QStringLiteral("PlumLoft only blocks while it is running. You can change this in Settings."))
                               .font(DSFont::regular16())
                               .foregroundColor(DSColor::fgSecondary())
                               .lineSpacing(4)
                               .multilineTextAlignment(TextAlignment::Center)
                               .frame({.width = 360})
                               .fixedSize(false, true)}),
                   Spacer(),
                   SystemFirstRunButtons(
                       QStringLiteral("Open at login"), true, true,
                       [this, &env, &shell, answered] {
                           enableLaunchAtLogin(shell.loginItem, env.settings, QStringLiteral("onboardingEnabledLaunchAtLogin"));
                           answered();
                           onDone_();
                       },
                       [this, answered] {
                           Logger::logPlainEvent(QStringLiteral("onboardingCanceledLaunchAtLogin"));
                           answered();
                           onDone_();
                       })
                       .padding(edges::bottom, 36)})
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .background(View(DSColor::bgPrimary()).ignoresSafeArea());
}

}  // namespace plumloft
