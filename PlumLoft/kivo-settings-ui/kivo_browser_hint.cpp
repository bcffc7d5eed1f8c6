#include "PlumLoft/kivo-settings-ui/kivo_browser_hint.h"

#include <QFileInfo>

#include "PlumLoft/browser/system_browser_access.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "platform/workspace/workspace.h"
#include "viewkit/controls.h"
#include "viewkit/layout.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct BrowserHintStyle {
    double spacing = 8;
    double buttonSpacing = 6;
    double cardButtonHeight = 32;
    double formPaddingH = 8;
    double formPaddingV = 4;
    double formStroke = 1;
    double formStrokeOpacity = 0.5;
};

const BrowserHintStyle& browserHintStyle() {
    static const BrowserHintStyle shared;
    return shared;
}

}  // namespace

bool appsIncludeBrowser(const std::vector<BlockedAppInfo>& apps) {
    const std::vector<SystemBrowser>& browsers = knownSystemBrowsers();
    return std::any_of(apps.begin(), apps.end(), [&](const BlockedAppInfo& app) {
        return std::any_of(browsers.begin(), browsers.end(),
                           [&](const SystemBrowser& browser) { return browser.bundleId == app.appBundle; });
    });
}

std::optional<BlockedAppInfo> installedAppInfo(const Workspace& workspace, const QString& bundleId) {
    const auto location = workspace.applicationLocation(bundleId);
    if (!location) {
        return std::nullopt;
    }
    QString name;
    if (const auto installed = workspace.installedApplicationAt(*location)) {
        name = installed->localizedName;
    }
    if (name.isEmpty()) {
        name = QFileInfo(*location).completeBaseName();
    }
    return BlockedAppInfo::make(*location, name, bundleId);
}

std::vector<BlockedAppInfo> installedBrowsers(const Workspace& workspace) {
    std::vector<BlockedAppInfo> installed;
    for (const SystemBrowser& browser : knownSystemBrowsers()) {
        if (auto app = installedAppInfo(workspace, browser.bundleId)) {
            installed.push_back(std::move(*app));
        }
    }
    return installed;
}

KivoBrowserHint::KivoBrowserHint(Binding<std::vector<BlockedAppInfo>> allowedApps, Look look,
                                 std::function<std::vector<BlockedAppInfo>()> installedBrowsers)
    : allowedApps_(std::move(allowedApps)), look_(look), lookUpInstalled_(std::move(installedBrowsers)) {}

View KivoBrowserHint::browserButton(const BlockedAppInfo& browser) const {
    const auto allowed = allowedApps_;
    const auto add = [allowed, browser] {
        std::vector<BlockedAppInfo> apps = allowed.get();
        if (std::none_of(apps.begin(), apps.end(),
                         [&](const BlockedAppInfo& app) { return app.appBundle == browser.appBundle; })) {
            apps.push_back(browser);
            allowed.set(std::move(apps));
        }
    };
    View button =
        look_ == Look::card
            ? Button(browser.appName, add)
                  .buttonStyle(PLPillButtonStyle(PLPillKind::tertiary, browserHintStyle().cardButtonHeight))
            : [&] {
                  const AppConfig& theme = themeOf(environment());
                  return Button(
                             Text(browser.appName)
                                 .font(theme.regularLargeFont)
                                 .foregroundColor(*theme.mainThemeForegroundColor)
                                 .padding(edges::horizontal, browserHintStyle().formPaddingH)
                                 .padding(edges::vertical, browserHintStyle().formPaddingV)
                                 .overlay(View(Capsule().stroke(*theme.mainThemeForegroundColor, browserHintStyle().formStroke))
                                              .opacity(browserHintStyle().formStrokeOpacity)),
                             add)
                      .buttonStyle(buttonstyles::plain());
              }();
    return std::move(button)
        .cursor(CursorShape::PointingHand)
        .accessibilityLabel(QStringLiteral("Allow ") + browser.appName)
        .id(browser.appBundle);
}

View KivoBrowserHint::body() {
    if (appsIncludeBrowser(allowedApps_.get())) {
        return EmptyView();
    }
    Views buttons;
    for (const BlockedAppInfo& browser : *installed_) {
        buttons.push_back(browserButton(browser));
    }
    const Color textColor = look_ == Look::form ? *themeOf(environment()).mainThemeHighlightColor : DSColor::fgQuaternary();
    const auto installed = installed_.binding();
    const auto lookUp = lookUpInstalled_;
    return VStack(HorizontalAlignment::leading(), browserHintStyle().spacing,
                  {Text(QStringLiteral("Your browser is blocked too unless you add it to the allowed apps."))
                       .font(DSFont::regular14())
                       .foregroundColor(textColor)
                       .fixedSize(false, true),
                   CustomLayout(std::make_shared<FlowLayout>(browserHintStyle().buttonSpacing, browserHintStyle().buttonSpacing),
                                std::move(buttons))})
        .onAppear([installed, lookUp] { installed.set(lookUp ? lookUp() : std::vector<BlockedAppInfo>{}); });
}

}  // namespace plumloft
