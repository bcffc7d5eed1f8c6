#include "PlumLoft/kivo-settings-ui/kivo_websites_card.h"

#include <QStringList>
#include <algorithm>

#include "PlumLoft/kivo-kit-ui/kivo_sheet_chrome.h"
#include "PlumLoft/kivo-settings-ui/kivo_browser_hint.h"
#include "PlumLoft/model/site_input.h"
#include "PlumLoft/ui-kit/chips.h"
#include "PlumLoft/ui-kit/design_icon_view.h"
#include "PlumLoft/ui-kit/design_tokens.h"
#include "PlumLoft/ui-kit/page_components.h"
#include "PlumLoft/ui-kit/pill_buttons.h"
#include "PlumLoft/ui-kit/view_modifiers.h"
#include "viewkit/controls.h"
#include "viewkit/shape.h"
#include "viewkit/views.h"

namespace plumloft {

using namespace viewkit;

namespace {

struct WebsitesCardStyle {
    double radius = 16;
    double headerSpacing = 12;
    double headerMinHeight = 52;
    double headerSide = 16;
    double headerTop = 4;
    double shieldSide = 22;
    double warningSpacing = 8;
    double warningSide = 16;
    double modeSpacing = 8;
    double modeSide = 12;
    double descriptionInset = 4;
    double addSpacing = 8;
    double addPadding = 12;
    double addHeight = 40;
    double disabledOpacity = 0.4;
    double rowHeight = 44;
    double rowSpacing = 12;
    double rowLeading = 16;
    double rowTrailing = 8;
    double rowMinGap = 8;
    double closeSide = 14;
    double closeBox = 30;
    double hintSide = 16;
    double hintVertical = 12;
    double rowCardVertical = 4;
};

const WebsitesCardStyle& websitesCardStyle() {
    static const WebsitesCardStyle shared;
    return shared;
}

View cardBackground(View content) {
    return std::move(content)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
        .background(RoundedRectangle(websitesCardStyle().radius).fill(DSColor::bgSecondary()));
}

QString joinedNames(const std::vector<BlockedAppInfo>& apps) {
    QStringList names;
    for (const BlockedAppInfo& app : apps) {
        names << app.appName;
    }
    return names.join(QStringLiteral(", "));
}

}  // namespace

QString kivoWebsitesModeDescription(const Kivo& kivo) {
    const bool outside = kivo.modeRaw == QLatin1String("outside");
    if (kivo.loftPhoneMode.value_or(false)) {
        return outside ? QStringLiteral("Block all apps except selected ones when outside kivo")
                       : QStringLiteral("Block all apps except selected ones when inside kivo");
    }
    return outside ? QStringLiteral("Block selected websites and/or apps when outside kivo")
                   : QStringLiteral("Block selected websites and/or apps when inside kivo");
}

QString kivoAppsValue(const Kivo& kivo) {
    if (kivo.loftPhoneMode.value_or(false)) {
        const std::vector<BlockedAppInfo> allowed = kivo.whitelistedApps();
        return allowed.empty() ? QStringLiteral("Select apps") : joinedNames(allowed);
    }
    return kivo.apps.empty() ? QStringLiteral("None") : joinedNames(kivo.apps);
}

bool kivoNothingSelected(const Kivo& kivo) {
    return !kivo.loftPhoneMode.value_or(false) && kivo.apps.empty() && kivo.sites.empty();
}

KivoWebsitesCard::Inputs kivoWebsitesCardInputs(const Kivo& kivo, const Binding<Kivo>& record) {
    const bool allowMode = kivo.loftPhoneMode.value_or(false);
    KivoWebsitesCard::Inputs inputs;
    inputs.sites =
        allowMode
            ? record.map<std::vector<QString>>([](const Kivo& k) { return k.allowedSites(); },
                                               [](Kivo& k, const std::vector<QString>& sites) { k.allowedSitesLocal = sites; })
            : record.map<std::vector<QString>>([](const Kivo& k) { return k.sites; },
                                               [](Kivo& k, const std::vector<QString>& sites) { k.sites = sites; });
    inputs.ruleTitle = allowMode ? QStringLiteral("Allow") : QStringLiteral("Block");
    inputs.listMode = record.map<bool>([](const Kivo& k) { return k.loftPhoneMode.value_or(false); },
                                       [](Kivo& k, const bool& allow) { k.loftPhoneMode = allow; });
    inputs.modeDescription = kivoWebsitesModeDescription(kivo);
    inputs.appsValue = kivoAppsValue(kivo);
    inputs.nothingSelected = kivoNothingSelected(kivo);
    if (allowMode) {
        inputs.allowAllWebsites = record.map<bool>([](const Kivo& k) { return k.allowAllWebsites.value_or(false); },
                                                   [](Kivo& k, const bool& on) { k.allowAllWebsites = on; });
        inputs.allowedApps = record.map<std::vector<BlockedAppInfo>>(
            [](const Kivo& k) { return k.whitelistedApps(); },
            [](Kivo& k, const std::vector<BlockedAppInfo>& apps) { k.setWhitelistedApps(apps); });
    }
    return inputs;
}

KivoWebsitesCard::KivoWebsitesCard(Inputs inputs) : inputs_(std::move(inputs)) {}

QString KivoWebsitesCard::countText(const std::vector<QString>& sites, bool allowAllWebsites) {
    if (allowAllWebsites) {
        return QStringLiteral("All websites");
    }
    if (sites.empty()) {
        return QStringLiteral("None");
    }
    if (sites.size() == 1) {
        return QStringLiteral("1 website");
    }
    return QString::number(sites.size()) + QStringLiteral(" websites");
}

bool KivoWebsitesCard::allowsAllWebsites() const {
    return inputs_.allowAllWebsites && inputs_.allowAllWebsites->get();
}

bool KivoWebsitesCard::hasWebsiteChoice() const {
    return allowsAllWebsites() || !inputs_.sites.get().empty() || normalizeSiteInput(*draft_).has_value();
}

void KivoWebsitesCard::addDraft() {
    const QString typed = draft_->trimmed();
    if (typed.isEmpty()) {
        return;
    }
    std::vector<QString> sites = inputs_.sites.get();
    if (std::find(sites.begin(), sites.end(), typed) == sites.end()) {
        sites.push_back(typed);
        inputs_.sites.set(std::move(sites));
    }
    draft_ = QString();
}

void KivoWebsitesCard::remove(const QString& entry) {
    std::vector<QString> sites = inputs_.sites.get();
    std::erase(sites, entry);
    inputs_.sites.set(std::move(sites));
}

View KivoWebsitesCard::header() {
    View trailing = inputs_.nothingSelected
                        ? HStack(VerticalAlignment::center(), websitesCardStyle().warningSpacing,
                                 {DSIconView(DSIcon::customWarning, websitesCardStyle().warningSide),
                                  Text(QStringLiteral("No websites or apps selected")).font(DSFont::regular14()).lineLimit(1)})
                              .foregroundColor(DSColor::fgWarning())
                              .accessibilityElement(AccessibilityChildBehavior::Combine)
                        : Text(countText(inputs_.sites.get(), allowsAllWebsites()))
                              .font(DSFont::regular14())
                              .foregroundColor(DSColor::fgSecondary());
    const View titleRow =
        HStack(VerticalAlignment::center(), websitesCardStyle().headerSpacing,
               {DSIconView(DSIcon::checkmarkShield, websitesCardStyle().shieldSide).foregroundColor(DSColor::fgSecondary()),
                Text(QStringLiteral("Websites"))
                    .font(DSFont::medium15())
                    .foregroundColor(DSColor::fgPrimary())
                    .accessibilityAddTraits(traits::header),
                Spacer(websitesCardStyle().headerSpacing), std::move(trailing)})
            .frame({.minHeight = websitesCardStyle().headerMinHeight})
            .padding(
                EdgeInsets{websitesCardStyle().headerTop, websitesCardStyle().headerSide, 0, websitesCardStyle().headerSide});
    const View modeSwitch =
        VStack(HorizontalAlignment::leading(), websitesCardStyle().modeSpacing,
               {PLSegmentedChoice<bool>({{false, QStringLiteral("Block list")}, {true, QStringLiteral("Allow list")}},
                                        *inputs_.listMode),
                Text(inputs_.modeDescription)
                    .font(DSFont::regular14())
                    .foregroundColor(DSColor::fgSecondary())
                    .fixedSize(false, true)
                    .padding(edges::leading, websitesCardStyle().descriptionInset)})
            .padding(edges::horizontal, websitesCardStyle().modeSide);
    return VStack(HorizontalAlignment::leading(), 0, {titleRow, modeSwitch});
}

View KivoWebsitesCard::addRow() {
    const bool allowList = inputs_.listMode && inputs_.listMode->get();
    const QString placeholder =
        QStringLiteral("Add a website, like ") + (allowList ? QStringLiteral("wikipedia.org") : QStringLiteral("youtube.com"));
    const bool blank = draft_->trimmed().isEmpty();
    const auto add = [this] { addDraft(); };
    View button = Button(QStringLiteral("Add"), add)
                      .buttonStyle(PLPillButtonStyle(PLPillKind::tertiary, websitesCardStyle().addHeight))
                      .disabled(blank)
                      .opacity(blank ? websitesCardStyle().disabledOpacity : 1.0);
    return HStack(VerticalAlignment::center(), websitesCardStyle().addSpacing,
                  {PLFieldStyle(TextField(placeholder, draft_.binding()))
                       .accessibilityLabel(QStringLiteral("Website"))
                       .onSubmit(add),
                   handCursor(std::move(button))})
        .padding(websitesCardStyle().addPadding);
}

View KivoRemovableCardRow(const QString& text, const std::optional<QString>& tag, std::function<void()> remove) {
    Views items{Text(text)
                    .font(designFont(15, Font::Weight::Regular))
                    .foregroundColor(DSColor::fgPrimary())
                    .lineLimit(1)
                    .truncationMode(TruncationMode::Middle),
                Spacer(websitesCardStyle().rowMinGap)};
    if (tag) {
        items.push_back(Text(*tag).font(designFont(13, Font::Weight::Medium)).foregroundColor(DSColor::fgSecondary()));
    }
    items.push_back(
        handCursor(Button(kivoCloseIcon(websitesCardStyle().closeSide, websitesCardStyle().closeBox), std::move(remove))
                       .buttonStyle(buttonstyles::plain()))
            .accessibilityLabel(QStringLiteral("Remove ") + text));
    return HStack(VerticalAlignment::center(), websitesCardStyle().rowSpacing, std::move(items))
        .padding(EdgeInsets{0, websitesCardStyle().rowLeading, 0, websitesCardStyle().rowTrailing})
        .frame({.height = websitesCardStyle().rowHeight});
}

View KivoWebsitesCard::body() {
    Views parts;
    if (inputs_.listMode) {
        parts.push_back(header());
    }
    if (inputs_.allowAllWebsites) {
        parts.push_back(PLToggleRow(QStringLiteral("Allow all websites"),
                                    QStringLiteral("On: every website stays open. Off: only the websites you add stay open."),
                                    std::nullopt, *inputs_.allowAllWebsites));
        if (!allowsAllWebsites()) {
            parts.push_back(PLRowDivider(0));
        }
    }
    if (!allowsAllWebsites()) {
        parts.push_back(addRow());
        for (const QString& entry : inputs_.sites.get()) {
            parts.push_back(
                VStack(HorizontalAlignment::leading(), 0,
                       {PLRowDivider(0), KivoRemovableCardRow(entry, inputs_.ruleTitle, [this, entry] { remove(entry); })})
                    .id(entry));
        }
    }
    if (inputs_.allowedApps && hasWebsiteChoice() && !appsIncludeBrowser(inputs_.allowedApps->get())) {
        parts.push_back(PLRowDivider(0));
        parts.push_back(Make<KivoBrowserHint>(*inputs_.allowedApps, KivoBrowserHint::Look::card, inputs_.installedBrowsers)
                            .frame({.maxWidth = kInfinity, .alignment = Alignment::leading()})
                            .padding(EdgeInsets{websitesCardStyle().hintVertical, websitesCardStyle().hintSide,
                                                websitesCardStyle().hintVertical, websitesCardStyle().hintSide}));
    }
    if (inputs_.appsValue && inputs_.onApps) {
        parts.push_back(PLRowDivider(0));
        parts.push_back(PLListRow({.icon = DSIcon::laptop,
                                   .title = QStringLiteral("Apps"),
                                   .value = inputs_.appsValue,
                                   .showsChevron = true,
                                   .action = inputs_.onApps}));
    }
    return cardBackground(VStack(HorizontalAlignment::leading(), 0, std::move(parts)));
}

View KivoRowCard(Views content) {
    return cardBackground(VStack(HorizontalAlignment::center(), 0, std::move(content))
                              .padding(edges::vertical, websitesCardStyle().rowCardVertical));
}

}  // namespace plumloft
