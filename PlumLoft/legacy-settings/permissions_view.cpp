#include "PlumLoft/legacy-settings/permissions_view.h"

#include "PlumLoft/browser/permissions_status.h"
#include "PlumLoft/legacy-settings/firefox_row.h"
#include "PlumLoft/ui-kit/app_config.h"
#include "PlumLoft/ui-kit/classic_setting_rows.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

const PermissionsStatus::ProbedBrowser& probed(const char* displayName) {
    for (const PermissionsStatus::ProbedBrowser& browser : PermissionsStatus::probedBrowsers()) {
        if (QLatin1String(browser.displayName) == QLatin1String(displayName)) {
            return browser;
        }
    }
    return PermissionsStatus::probedBrowsers().front();
}

View rowOf(const PermissionsStatus& status, const char* displayName) {
    const PermissionsStatus::ProbedBrowser& browser = probed(displayName);
    const QString name = QString::fromLatin1(browser.displayName);
    return Make<BrowserPermissionRow>(name, *(status.*browser.installed), *(status.*browser.granted),
                                      status.browsersNeedingRun->contains(name));
}

View column(const PermissionsStatus& status, std::initializer_list<const char*> names) {
    Views rows;
    for (const char* name : names) {
        rows.push_back(rowOf(status, name));
    }
    return VStack(HorizontalAlignment::leading(), 4, std::move(rows));
}

}  // namespace

BrowserPermissionState browserPermissionState(bool isInstalled, bool permissionGranted, bool needsRunning) {
    if (!isInstalled) {
        return BrowserPermissionState::hidden;
    }
    if (permissionGranted) {
        return BrowserPermissionState::granted;
    }
    return needsRunning ? BrowserPermissionState::needsRunning : BrowserPermissionState::denied;
}

BrowserPermissionRow::BrowserPermissionRow(QString browserName, bool isInstalled, bool permissionGranted, bool needsRunning)
    : browserName_(std::move(browserName)), state_(browserPermissionState(isInstalled, permissionGranted, needsRunning)) {}

View BrowserPermissionRow::body() {
    if (state_ == BrowserPermissionState::hidden) {
        return EmptyView();
    }
    const AppConfig& theme = *theme_;
    Image icon = Image::system(QStringLiteral("checkmark.circle"));
    Color tint = *theme.mainThemeForegroundColor;
    QString stateName = QStringLiteral("granted");
    if (state_ == BrowserPermissionState::needsRunning) {
        icon = Image::system(QStringLiteral("minus.circle"));
        tint = *theme.grayColor;
        stateName = QStringLiteral("open to check");
    } else if (state_ == BrowserPermissionState::denied) {
        icon = Image(QStringLiteral("custom_warning"));
        tint = *theme.mainThemeAccentColor;
        stateName = QStringLiteral("not connected");
    }
    Views texts{Text(browserName_).font(theme.regularMediumFont).foregroundColor(*theme.mainThemeDarkForegroundColor)};
    if (state_ == BrowserPermissionState::needsRunning) {
        texts.push_back(Text(QStringLiteral("Open to check")).font(Font::system(10)).foregroundColor(*theme.grayColor));
    }
    return HStack(VerticalAlignment::center(), 8,
                  {View(icon.renderingMode(Image::RenderingMode::Template).resizable())
                       .scaledToFit()
                       .frame(16, 16)
                       .foregroundColor(tint),
                   VStack(HorizontalAlignment::leading(), 1, std::move(texts))})
        .accessibilityElement(AccessibilityChildBehavior::Combine)
        .accessibilityLabel(browserName_)
        .accessibilityValue(stateName);
}

PermissionsView::PermissionsView(QString firefoxInfoMessage, QString diaInfoMessage)
    : firefoxInfoMessage_(std::move(firefoxInfoMessage)), diaInfoMessage_(std::move(diaInfoMessage)) {}

bool PermissionsView::hasDeniedBrowser(const PermissionsStatus& status) {
    for (const PermissionsStatus::ProbedBrowser& browser : PermissionsStatus::probedBrowsers()) {
        const QString name = QString::fromLatin1(browser.displayName);
        if (browserPermissionState(*(status.*browser.installed), *(status.*browser.granted),
                                   status.browsersNeedingRun->contains(name)) == BrowserPermissionState::denied) {
            return true;
        }
    }
    return false;
}

QString PermissionsView::defaultFirefoxInfoMessage() {
    return QStringList{QStringLiteral("Firefox, Orion, and other browsers that support Firefox add-ons:"),
                       QStringLiteral("1. Open the browser's extension/add-on manager"),
                       QStringLiteral("2. Search \"PlumLoft Blocker\""), QStringLiteral("3. Add the extension"),
                       QStringLiteral("4. Confirm by opening a blocked site")}
        .join(QLatin1Char('\n'));
}

QString PermissionsView::defaultDiaInfoMessage() {
    return QStringLiteral(
        "Due to technical limitations, PlumLoft cannot redirect in Dia. Instead, blocking opens a new tab. This is as "
        "effective, but be aware that multiple 'blocked' tabs can accumulate.");
}

QString PermissionsView::installInstructions() {
    // Browsers are reached only through PlumLoft's extension here, so the way to allow one is to add it.
    return QStringLiteral(
        "To enable blocking, add the PlumLoft extension to each browser shown above: open the browser's extensions page "
        "(chrome://extensions), turn on developer mode and load PlumLoft's extension. A browser shows a check mark once "
        "its extension is connected.");
}

View PermissionsView::infoCard(const QString& message) {
    const AppConfig& theme = *theme_;
    return Text(message)
        .font(theme.regularSmallFont)
        .foregroundColor(*theme.mainThemeDarkForegroundColor)
        .fixedSize(false, true)
        .padding(8)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(View(RoundedRectangle(8).fill(*theme.mainThemeBackgroundColor)).shadow(Color::rgb(0, 0, 0, 0.33), 5))
        .padding(2);
}

View PermissionsView::body() {
    const AppConfig& theme = *theme_;
    const PermissionsStatus& status = *status_;
    Views page{HStack(
        VerticalAlignment::center(), 15,
        {column(status, {"Chrome", "Safari", "Edge", "Vivaldi"}), column(status, {"Arc", "Brave", "Opera", "Comet", "Atlas"})})};
    if (hasDeniedBrowser(status)) {
        page.push_back(Text(installInstructions())
                           .font(theme.regularSmallFont)
                           .foregroundColor(*theme.mainThemeDarkForegroundColor)
                           .fixedSize(false, true)
                           .padding(edges::top, 4));
    }
    if (*status.diaInstalled) {
        page.push_back(
            HStack(VerticalAlignment::center(), 8,
                   {rowOf(status, "Dia"), ToggleInfoButton(isDiaInfoExpanded_.binding(), QStringLiteral("Dia"), 12, 0.3)}));
        if (isDiaInfoExpanded_.get()) {
            page.push_back(infoCard(diaInfoMessage_));
        }
    }
    page.push_back(FirefoxRow(QStringLiteral("Firefox (and similar)"), isFirefoxInfoExpanded_.binding()));
    if (isFirefoxInfoExpanded_.get()) {
        page.push_back(infoCard(firefoxInfoMessage_));
    }
    return VStack(HorizontalAlignment::leading(), 8, std::move(page));
}

}  // namespace plumloft
